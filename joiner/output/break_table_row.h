// Break-table rows (-BD): every slope piece gets a database row of its own,
// a copy of the chain's row in the current break table or a new row of the
// new break table keyed to it, and carries that row's linkage.
#pragma once

#include <cstdint>

#include "joiner/engine/chain.h"
#include "joiner/run/run_context.h"

namespace vornel::joiner {

class BreakTableRows {
 public:
  explicit BreakTableRows(const RunContext& run) : run_(run) {}

  // The next piece is the first of a chain: its row is found from the
  // chain's linkages again.
  void start_chain() { first_piece_ = true; }
  // Makes the piece's row and puts its linkage into `links`.
  void add_row(LinkageSet& links);

 private:
  const RunContext run_;
  bool first_piece_ = true;
  std::int32_t chain_mslink_ = 0;  // the chain's row in the current break table
};

}  // namespace vornel::joiner
