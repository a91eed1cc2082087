// How a run ends once the walk has begun: the normal finish after the ring
// pass, the early finish at the label limit, the finish when an element's
// far end is not found, and the summary lines each of them prints.
#pragma once

#include <ostream>

#include "joiner/options/node_work.h"
#include "joiner/run/host_link.h"
#include "joiner/run/pending_updates.h"
#include "joiner/run/run_counters.h"
#include "joiner/run_config.h"

namespace vornel::joiner {

// After the run's last message: when the database refused writes, one line
// on `err` tells how many and the first, and a status that said the run went
// to its end (normally or at the label limit) becomes
// kExitDatabaseWriteRefused; other statuses stay.
[[nodiscard]] int fail_on_refused_writes(const PendingUpdates& updates, int status, std::ostream& err);

enum class SummaryVariant { normal, early, line_pass_error };

void print_summary(const RunConfig& cfg, const RunCounters& counters, SummaryVariant variant, std::ostream& out);

// Each finish writes what is owed, detaches the database, closes the design
// file, prints its summary and returns the exit status.
class RunFinish {
 public:
  RunFinish(const RunConfig& cfg, const RunCounters& counters, HostLink& host, PendingUpdates& updates)
      : cfg_(cfg), counters_(counters), host_(host), updates_(updates), out_(updates.out()) {}

  [[nodiscard]] int normal(NodeWork& nodes) const;
  [[nodiscard]] int at_label_limit() const;
  // status: kExitLostEndInLinePass or kExitLostEndInRingPass.
  [[nodiscard]] int after_lost_end(int status, NodeWork& nodes) const;

 private:
  // Releases the host as a run that completed its work, unless the database
  // refused a write; `status` when the database keeps the work, else
  // kExitDatabaseWriteRefused with a line on standard error.
  [[nodiscard]] int keep_work(int status) const;

  const RunConfig& cfg_;
  const RunCounters& counters_;
  HostLink& host_;
  PendingUpdates& updates_;
  std::ostream& out_;
};

}  // namespace vornel::joiner
