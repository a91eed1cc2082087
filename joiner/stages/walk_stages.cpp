/*
 * Passes each engine hook to the option objects that handle it. Each hook tests the run's options
 * when it is called, except node work, whose need is fixed at construction. Members are built in
 * declaration order, and that order is what lets nodes_ take flags_, and output_ take flips_,
 * flags_ and labels_, after they are constructed. The walk's element, attributes and chain go to
 * the option objects, which read and write them as the engine advances.
 */
#include "joiner/stages/walk_stages.h"

#include "joiner/output/etak_centroids.h"

namespace vornel::joiner {

WalkStages::WalkStages(const RunContext& run, WalkState& walk, PointTable& table, RunCounters& counters)
    : run_(run),
      walk_(walk),
      table_(table),
      counters_(counters),
      labels_(run, walk.element, counters),
      flags_(run, walk.attributes, walk.element, table, counters),
      flips_(run, walk.chain, walk.attributes, table, counters),
      nodes_(run, table, walk.element, walk.attributes, flags_, counters),
      output_(run, walk, table, PieceWork{flips_, flags_, labels_}, counters),
      node_work_wanted_(run.cfg.id_n2l || run.cfg.id_l2n || run.cfg.node_opt) {}

void WalkStages::chain_end_node(const Node& node) {
  if (node_work_wanted_) nodes_.work(node);
}

void WalkStages::chain_start_record(Pass pass, const Node& node, std::int32_t record) {
  // Dangle candidates are noted only in the dangling-ends pass, while node flags are checked in
  // every pass.
  if (pass == Pass::dangling_ends) flips_.note_dangle_candidate(node, record);
  flags_.node_flags(pass, node, record);
}

void WalkStages::point_element_met(Pass pass) {
  if (run_.cfg.label_opt) labels_.label_point_element(pass);
}

void WalkStages::chain_attributes_reading() {
  if (run_.cfg.label_opt) labels_.capture();
}

void WalkStages::joined_at(const std::int32_t* node_point) {
  if (run_.cfg.join_flag) flags_.join_point(node_point);
}

void WalkStages::appending(bool first_reversal) { flips_.note_transfer(first_reversal); }

void WalkStages::first_element_appended(bool flipped) {
  if (run_.cfg.etak) move_etak_centroids(run_, table_, walk_.current, flipped, counters_);
}

void WalkStages::broken_at(const std::int32_t* node_point, const std::string& attribute_value) {
  flags_.mismatches(node_point, attribute_value);
}

void WalkStages::write_chain(Pass pass, WriteReason reason) { output_.write(pass, reason); }

}  // namespace vornel::joiner
