// The geometry of each written piece stored in its database row: slope,
// length, from and to coordinates, high and low elevation.
#pragma once

#include <cstdint>

#include "joiner/engine/chain.h"
#include "joiner/run/run_context.h"

namespace vornel::joiner {

// Per piece chain output handles, when linear parameters are on: the row is
// the one the chain's output linkages name.
void write_linear_parameters(const RunContext& run, const ChainAttributes& attributes, const ChainBuffer& chain,
                             std::int32_t start, std::int32_t last);

}  // namespace vornel::joiner
