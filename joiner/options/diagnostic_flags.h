// Circles and ellipses that mark places a user should look at: dangling
// ends, points where more than two lines meet, possible joins, short
// overshoots, changes along a chain and points with several node elements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/operations/operations.h"
#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/engine/walk_stage.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

// Every kind of flag; each has its own level, axes, symbology and counter.
enum class FlagKind {
  dangle,
  multi_join,
  join_point,
  overshoot,
  multi_value,
  level_change,
  style_change,
  weight_change,
  color_change,
  class_change,
  multiple_nodes,
};

class DiagnosticFlags {
 public:
  // Flags take the placement mode of `chain`; the dangle flag reads its
  // element into `element`.
  DiagnosticFlags(const RunContext& run, const ChainAttributes& chain, ElementBuffer& element, const PointTable& table,
                  RunCounters& counters);

  // Places a flag of `kind` centred at `centre` (X, Y and, in 3-D, Z in
  // UOR) and raises its counter. `symbology` replaces the kind's own (the
  // node symbology of multiple-node flags).
  void place(FlagKind kind, const std::int32_t* centre, const client::Symbology* symbology = nullptr);

  // For every record of a node where chains start: dangle and multi-join circles.
  void node_flags(Pass pass, const Node& node, std::int32_t record);
  // A candidate passed the join test and join flags are on.
  void join_point(const std::int32_t* node_point);
  // A candidate failed the join test: the attribute value, level and
  // symbology change flags; `candidate_value` is the candidate's attribute value.
  void mismatches(const std::int32_t* node_point, const std::string& candidate_value);
  // Per written piece of the dangling-end pass, in chain output order.
  void overshoot(const ChainBuffer& chain, std::int32_t start, std::int32_t last);

 private:
  struct Look {
    std::int16_t level = 0;
    Axes axes{};
    client::Symbology symbology;
  };
  Look look_of(FlagKind kind) const;
  void raise_counter(FlagKind kind);

  const RunContext run_;
  const ChainAttributes& chain_;
  ElementBuffer& element_;
  const PointTable& table_;
  RunCounters& counters_;
  // Colour of the last dangle flag; multi-join circles take it too. Until a
  // dangle flag is placed the dangle preset's colour holds.
  std::optional<std::int16_t> dangle_color_;
  // Colour of the last candidate a join-point flag was placed for.
  std::int16_t join_color_ = 0;
};

}  // namespace vornel::joiner
