// Chain output: weeding, slope-break pieces, the per-piece option work, the
// skip test and the placement of each piece, and what stays in the chain
// buffer after a write.
#pragma once

#include <cstdint>

#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/engine/element_vertices.h"
#include "joiner/engine/walk_stage.h"
#include "joiner/engine/walk_state.h"
#include "joiner/options/diagnostic_flags.h"
#include "joiner/options/direction_flip.h"
#include "joiner/options/labels.h"
#include "joiner/output/break_table_row.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"
#include "toolkit/slopebreak/break_intervals.h"

namespace vornel::joiner {

// The option work done on each piece of a chain before it is placed.
struct PieceWork {
  DirectionFlips& flips;
  DiagnosticFlags& flags;
  Labels& labels;
};

class ChainOutput {
 public:
  // Writes the chain of `walk` with its attributes; the shape centroid takes
  // the kind of the current element and the symbology of the element read
  // last; the per-piece work goes through `work`.
  ChainOutput(const RunContext& run, WalkState& walk, const PointTable& table, PieceWork work, RunCounters& counters);

  // Writes the chain for `reason`. Afterwards a flush leaves the unwritten
  // tail at the front of the buffer, a break leaves one vertex, the node the
  // walk stands at. A failed write prints its message and throws RunEnd.
  void write(Pass pass, WriteReason reason);

 private:
  void drop_duplicates(std::int32_t& last);
  void weed(std::int32_t& last);
  void colour_contour(std::int32_t s, Pass pass, WriteReason reason);
  [[nodiscard]] bool skip_piece(std::int32_t s, std::int32_t n, Pass pass) const;
  [[nodiscard]] std::int32_t place_piece(std::int32_t s, std::int32_t n, Pass pass, WriteReason reason);

  const RunContext run_;
  ChainBuffer& chain_;
  ChainAttributes& attributes_;
  const CurrentElement& current_;
  const ElementBuffer& element_;
  const PointTable& table_;
  DirectionFlips& flips_;
  DiagnosticFlags& flags_;
  Labels& labels_;
  RunCounters& counters_;
  toolkit::BreakIntervals intervals_;
  BreakTableRows break_rows_;
  // The next rainbow colour: -p starts it at 1, contour colour -1 takes it
  // from 0.
  std::int16_t rainbow_;
  // The weeding angle tolerance; weeding sets it once all three tolerances
  // are 0.
  float weed_angle_;
  // Whether the chain being written placed an element yet: a chain written
  // in flushes of whole pieces counts once, when it ends.
  bool chain_placed_ = false;
};

}  // namespace vornel::joiner
