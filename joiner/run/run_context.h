// What every part of a run reads and none changes: the configuration, the
// values the set-up derived from the design file, and the console that
// every message goes to, with the row updates whose answers it waits for.
// The console is the updates' own, so a message never overtakes a refusal.
#pragma once

#include <ostream>

#include "joiner/run/pending_updates.h"
#include "joiner/run/setup_values.h"
#include "joiner/run_config.h"

namespace vornel::joiner {

struct RunContext {
  const RunConfig& cfg;
  const SetupValues& setup;
  std::ostream& out;
  PendingUpdates& updates;
  // Warnings about the data that are not among the console texts: one line
  // each, naming the program and the design file.
  std::ostream& err;

  int dimen() const { return cfg.dimen; }
};

}  // namespace vornel::joiner
