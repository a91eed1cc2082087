// The work the options and the output do at the walk's steps: node work,
// flags, direction flips, labels, centroid moves and the chain output,
// answering the engine's hooks. Built over the engine's chain, element and
// attributes, which it reads and writes as the walk goes.
#pragma once

#include "joiner/engine/walk_hooks.h"
#include "joiner/engine/walk_state.h"
#include "joiner/options/diagnostic_flags.h"
#include "joiner/options/direction_flip.h"
#include "joiner/options/labels.h"
#include "joiner/options/node_work.h"
#include "joiner/output/chain_output.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

class WalkStages final : public WalkHooks {
 public:
  WalkStages(const RunContext& run, WalkState& walk, PointTable& table, RunCounters& counters);

  // The node work, which owes the node table's next occurrence at a finish.
  NodeWork& node_work() { return nodes_; }

  void chain_end_node(const Node& node) override;
  void chain_start_record(Pass pass, const Node& node, std::int32_t record) override;
  void point_element_met(Pass pass) override;
  void chain_attributes_reading() override;
  void joined_at(const std::int32_t* node_point) override;
  void appending(bool first_reversal) override;
  void first_element_appended(bool flipped) override;
  void broken_at(const std::int32_t* node_point, const std::string& attribute_value) override;
  void write_chain(Pass pass, WriteReason reason) override;

 private:
  const RunContext run_;
  WalkState& walk_;
  PointTable& table_;
  RunCounters& counters_;
  Labels labels_;
  DiagnosticFlags flags_;
  DirectionFlips flips_;
  NodeWork nodes_;
  ChainOutput output_;
  // Decided once: the node and id options ask for work at every chain-end node.
  bool node_work_wanted_;
};

}  // namespace vornel::joiner
