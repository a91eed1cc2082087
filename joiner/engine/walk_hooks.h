// What the walk tells the work around it at each of its steps. The engine
// calls these in the walk's order and knows nothing of what they do: the
// node work, flags, direction flips, labels, centroid moves and the chain
// output sit above it and answer them (joiner/stages/walk_stages.h).
#pragma once

#include <cstdint>
#include <string>

#include "joiner/engine/walk_stage.h"
#include "joiner/run/point_table.h"

namespace vornel::joiner {

class WalkHooks {
 public:
  virtual ~WalkHooks() = default;

  // A node of the chain-end pass with a record of this file's elements,
  // before any chain starts there.
  virtual void chain_end_node(const Node& node) = 0;
  // Each record of a node where `pass` starts chains, before its chain starts.
  virtual void chain_start_record(Pass pass, const Node& node, std::int32_t record) = 0;
  // A point element where a chain would have started.
  virtual void point_element_met(Pass pass) = 0;
  // The chain's attributes are being read from its first element: the hook
  // runs between the linkage sets and the attribute value, as the order of
  // the database reads has it.
  virtual void chain_attributes_reading() = 0;
  // A candidate passed the join test at `node_point`.
  virtual void joined_at(const std::int32_t* node_point) = 0;
  // The current element is about to be appended; `first_reversal` when it
  // is the chain's first element taken against its direction.
  virtual void appending(bool first_reversal) = 0;
  // The first element of a chain (at its start or after a break) was
  // appended, turned when `flipped`.
  virtual void first_element_appended(bool flipped) = 0;
  // A candidate failed the join test at `node_point`; its attribute value.
  virtual void broken_at(const std::int32_t* node_point, const std::string& attribute_value) = 0;
  // The chain goes to the output for `reason`.
  virtual void write_chain(Pass pass, WriteReason reason) = 0;
};

}  // namespace vornel::joiner
