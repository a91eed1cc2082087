// The chain attributes taken from a chain's first element, and the join
// test that compares every candidate with them.
#pragma once

#include <cstdint>
#include <string>

#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/run/run_context.h"

namespace vornel::joiner {

class WalkHooks;

// Fills `chain` from the element in `element`: elevations, graphic group,
// the symbology and level its codes ask for, linkages and attribute value;
// `hooks` hear of it in between (the labels take the chain's label text
// there), as the order of the database reads has it. With -g0 the element's
// graphic group is cleared.
void capture_chain_attributes(const RunContext& run, ElementBuffer& element, ChainAttributes& chain, WalkHooks& hooks);

// The candidate's own values, read before it is tested.
struct CandidateValues {
  std::int32_t low_z = 0;
  std::int32_t high_z = 0;
  std::string attribute_value;
  LinkageSet compare_links;
};
[[nodiscard]] CandidateValues read_candidate_values(const RunContext& run, const ElementBuffer& candidate);

// Whether the candidate in `element` may join the chain. Without
// `with_linkages` the linkage comparison is left out.
[[nodiscard]] bool passes_join_test(const RunContext& run, const ElementBuffer& element, const ChainAttributes& chain,
                                    const CandidateValues& candidate, bool with_linkages = true);

// Adds the linkages of a taken element to the chain's output linkage set.
void merge_linkages(const RunContext& run, const ElementBuffer& element, ChainAttributes& chain);

}  // namespace vornel::joiner
