/*
 * Turns the mode pair and level arguments into plain values, with any absent pointer read as zero.
 */
#pragma once
// Small pieces the placement operations share.

#include <cstdint>

namespace vornel::client {

inline std::int32_t mode_pair_value(const std::int16_t* mode_pair) {
  if (mode_pair == nullptr) return 0;
  // mode_pair[0] becomes the low half and mode_pair[1] the high half; for example, {1, 2} gives
  // 0x00020001.
  return static_cast<std::int32_t>(static_cast<std::uint16_t>(mode_pair[0]) |
                                   (static_cast<std::uint32_t>(static_cast<std::uint16_t>(mode_pair[1])) << 16));
}

inline std::int16_t level_value(const std::int16_t* level) { return level != nullptr ? *level : std::int16_t{0}; }

}  // namespace vornel::client
