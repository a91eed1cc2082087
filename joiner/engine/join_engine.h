// The join engine: walks the sorted point table from node to node and joins
// the elements that meet end to end into chains. First the obvious starts:
// the dangling ends (when dangle or overshoot work asks for a pass of their
// own), then every node where a chain must end; then what is left, the
// isolated rings, whose nodes all pass a chain through.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "joiner/engine/chain_attributes.h"
#include "joiner/engine/walk_hooks.h"
#include "joiner/engine/walk_state.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

class JoinEngine {
 public:
  // Walks `table`, whose offsets it negates as it takes elements, in
  // `walk`; tells `hooks` of each step; raises `counters`.
  JoinEngine(const RunContext& run, WalkState& walk, WalkHooks& hooks, PointTable& table, RunCounters& counters);

  // Runs the passes. Throws FinishEarly at the label limit or when an
  // element's far end is missing, RunEnd when an element cannot be read,
  // has been deleted since the point list was made, or a write fails.
  void run();

 private:
  // Where one walk stands besides its chain.
  struct Walk {
    bool first_reversal = true;  // no element of this chain was taken reversed yet
    bool start_element = true;   // the current element is the one the walk started with
    bool chain_starts = true;    // the next element appended is a chain's first
  };

  // The ring walk's own state: where its current chain starts, the ring's
  // start point, and whether a first break turned it back to the start.
  struct Ring {
    std::int32_t chain_start_position = 0;
    std::array<std::int32_t, 3> start_point{};
    bool turned_back = false;
  };

  // The element the walk may take next, read into the element buffer.
  struct Candidate {
    std::int32_t record = -1;
    std::int32_t position = 0;
    std::array<std::int32_t, 3> node_point{};  // where it meets the chain: the chain's last vertex
    CandidateValues values;
  };

  void walk_from_nodes(Pass pass);
  void start_chains_at(const Node& node);
  void walk_isolated_rings();
  void stop_at_label_limit() const;

  [[nodiscard]] bool start_chain(std::int32_t record);
  void walk_chain(std::int32_t record);
  [[nodiscard]] bool start_ring(std::int32_t record, Ring& ring);
  void walk_ring(std::int32_t record);
  [[nodiscard]] std::optional<Candidate> turn_back_at_first_break(std::int32_t record, Ring& ring,
                                                                  bool broken_by_point_element);

  void append_current(Walk& walk);
  [[nodiscard]] std::int32_t end_record(std::int32_t start_record, Walk& walk);
  void delete_current();
  [[nodiscard]] Candidate candidate_at(std::int32_t record, std::int32_t position) const;
  [[nodiscard]] bool take_candidate(std::int32_t record);
  void restart_after_break(const Candidate& candidate);
  void report_progress();
  void keep_unjoinable(std::int32_t record);
  void negate(std::int32_t record);
  [[noreturn]] void lost_end(std::int32_t start_record, int status);
  [[nodiscard]] bool same_point(const std::int32_t* a, const std::int32_t* b) const;
  [[nodiscard]] std::int32_t chain_limit() const;

  const RunContext run_;
  WalkHooks& hooks_;
  PointTable& table_;
  RunCounters& counters_;
  ElementBuffer& element_;
  CurrentElement& current_;
  ChainBuffer& chain_;
  ChainAttributes& attributes_;
  Pass pass_ = Pass::chain_ends;
};

}  // namespace vornel::joiner
