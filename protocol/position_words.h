#pragma once
// Element positions as the requests carry them: a 16-bit block word and a
// 16-bit byte word.

#include <cstdint>

#include "format/element_position.h"

namespace vornel::protocol {

// A block and byte that were not given.
inline constexpr std::uint16_t kNoPositionWord = 0xFFFF;

// A byte within its block needs 9 bits; the byte word's upper 7 bits carry
// block bits 16-22, so files past 32 MiB stay addressable. Requests of
// positions below that look exactly as with plain 16-bit words.
inline constexpr int kByteBits = 9;
inline constexpr std::uint16_t kByteMask = (1u << kByteBits) - 1;

struct PositionWords {
  std::uint16_t block = kNoPositionWord;
  std::uint16_t byte = kNoPositionWord;
};
// The words of a caller's 32-bit block and 16-bit byte.
constexpr PositionWords position_words(std::int32_t block, std::int16_t byte) {
  return {static_cast<std::uint16_t>(block & 0xFFFF),
          static_cast<std::uint16_t>((byte & kByteMask) | (((block >> 16) & 0x7F) << kByteBits))};
}
constexpr PositionWords position_words(std::uint32_t position) {
  const format::ElementPosition at{position};
  return position_words(static_cast<std::int32_t>(at.block()), static_cast<std::int16_t>(at.byte()));
}
constexpr bool position_given(PositionWords w) { return !(w.block == kNoPositionWord && w.byte == kNoPositionWord); }
constexpr std::int32_t block_of(PositionWords w) {
  return static_cast<std::int32_t>(w.block | (static_cast<std::uint32_t>(w.byte >> kByteBits) << 16));
}
constexpr std::int16_t byte_of(PositionWords w) { return static_cast<std::int16_t>(w.byte & kByteMask); }
constexpr std::uint32_t position_of(PositionWords w) {
  return static_cast<std::uint32_t>(format::ElementPosition::from_block_byte(block_of(w), byte_of(w)).offset);
}

}  // namespace vornel::protocol
