// Direction flips of written chains: by compass direction, by elevation, so
// that dangling lines end at their dangling end, by ordered from/to
// identifiers, or by a database value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "joiner/engine/chain.h"
#include "joiner/engine/walk_stage.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

class DirectionFlips {
 public:
  DirectionFlips(const RunContext& run, ChainBuffer& chain, const ChainAttributes& attributes, const PointTable& table,
                 RunCounters& counters);

  // For every record of a node of the dangling-end pass, before its chain
  // starts: a dangling record becomes the dangle-flip candidate.
  void note_dangle_candidate(const Node& node, std::int32_t record);
  // The walk appended an element: `first_reversal` when it is the first
  // element of its chain taken against its own direction, which asks for
  // the written chain to be turned back to that element's direction.
  void note_transfer(bool first_reversal) { flip_elm_ = first_reversal ? 1 : 0; }
  // Per written piece of the line passes; whether it reversed the chain buffer.
  [[nodiscard]] bool apply(Pass pass, WriteReason reason);

 private:
  [[nodiscard]] std::optional<bool> compass_turn() const;
  [[nodiscard]] std::optional<bool> elevation_turn(std::int16_t mode) const;
  void dangle_turn();
  void decide_by_geometry(Pass pass);
  [[nodiscard]] std::string line_value(std::int32_t mslink, std::int16_t column);
  [[nodiscard]] bool identifiers_out_of_order(const std::string& from, const std::string& to);
  [[nodiscard]] bool flip_by_identifiers(std::int32_t mslink, WriteReason reason);
  [[nodiscard]] bool flip_by_value(std::int32_t mslink, WriteReason reason);
  [[nodiscard]] bool flip_by_row(WriteReason reason);

  const RunContext run_;
  ChainBuffer& chain_;
  const ChainAttributes& attributes_;
  const PointTable& table_;
  RunCounters& counters_;
  // The flip decision handed to the write: 1 to turn the chain, raised by
  // 10 when a database rule turns it.
  std::int16_t flip_elm_ = 0;
  // A dangling record of the dangling-end pass whose chain is about to be
  // written: that chain is turned to end at the dangle point. Kept apart
  // from the configured flip mode, which the other chains still follow.
  bool dangle_armed_ = false;
  std::array<std::int32_t, 2> dangle_point_{};
};

}  // namespace vornel::joiner
