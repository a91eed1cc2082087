// The joiner's fixed buffers, one constant a limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/element_requests.h"

namespace vornel::joiner {

// Vertices the chain buffer holds (MAXPTS): a longer chain is flushed in
// whole output pieces and goes on from its unwritten tail.
inline constexpr std::int32_t kChainCapacity = 25000;

// Words of a buffer that an element read through the host lands in: the
// longest element the host hands out and a margin of eight words.
inline constexpr std::size_t kElementBufferWords = protocol::kMaxCarriedElementBytes / 2 + 8;

}  // namespace vornel::joiner
