#pragma once
// Element positions as the requests carry them: a 16-bit block word and a
// 16-bit byte word.

#include <cstdint>

namespace vornel::protocol {

// A block and byte that were not given.
inline constexpr std::uint16_t kNoPositionWord = 0xFFFF;

// A byte within its block needs 9 bits; the byte word's upper 7 bits carry
// block bits 16-22, so files past 32 MiB stay addressable. Requests of
// positions below that look exactly as with plain 16-bit words.
struct PositionWords {
  std::uint16_t block = kNoPositionWord;
  std::uint16_t byte = kNoPositionWord;
};
constexpr PositionWords position_words(std::uint32_t position) {
  const std::uint32_t block = position / 512;
  return {static_cast<std::uint16_t>(block & 0xFFFF),
          static_cast<std::uint16_t>((position % 512) | ((block >> 16) << 9))};
}
// The words of a caller's 32-bit block and 16-bit byte.
constexpr PositionWords position_words(std::int32_t block, std::int16_t byte) {
  return {static_cast<std::uint16_t>(block & 0xFFFF),
          static_cast<std::uint16_t>((byte & 0x1FF) | (((block >> 16) & 0x7F) << 9))};
}
constexpr bool position_given(PositionWords w) { return !(w.block == kNoPositionWord && w.byte == kNoPositionWord); }
constexpr std::uint32_t position_of(PositionWords w) {
  const std::uint32_t block = w.block | (static_cast<std::uint32_t>(w.byte >> 9) << 16);
  return block * 512 + (w.byte & 0x1FF);
}
constexpr std::int32_t block_of(PositionWords w) {
  return static_cast<std::int32_t>(w.block | (static_cast<std::uint32_t>(w.byte >> 9) << 16));
}

}  // namespace vornel::protocol
