// The centroid point placed inside a written shape.
#pragma once

#include <cstdint>

#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/run/run_context.h"

namespace vornel::joiner {

// Places the centroid of chain vertices s .. s + n (a closed piece) as a
// zero-length line, a "?" text or a text node with the symbology and level
// of the element in `element`, carrying the chain's output linkages, which
// are then cleared so the boundary is written without them. Only with
// `report_failures` is a failed point or text node placement printed.
void place_shape_centroid(const RunContext& run, const ChainBuffer& chain, std::int32_t s, std::int32_t n,
                          const ElementBuffer& element, ChainAttributes& attributes, bool report_failures);

}  // namespace vornel::joiner
