#pragma once
// Element positions: the byte offset of an element in the design file, also
// given as block (512 bytes) and byte, or block and word.
//
// The offset is signed and 64 bits wide so that every caller's own width
// fits: the tools hold positions as signed 32-bit values (negative ones mark
// taken or uneditable records and are split toward zero, as the integer
// division of those values always did), the direct reader as unsigned 64-bit
// file offsets.

#include <cstdint>

namespace vornel::format {

inline constexpr std::int64_t kBlockBytes = 512;

struct ElementPosition {
  std::int64_t offset = 0;

  static constexpr ElementPosition from_block_byte(std::int64_t block, std::int64_t byte) {
    return {block * kBlockBytes + byte};
  }
  static constexpr ElementPosition from_block_word(std::int64_t block, std::int64_t word) {
    return {block * kBlockBytes + 2 * word};
  }
  constexpr std::int64_t block() const { return offset / kBlockBytes; }
  constexpr std::int64_t byte() const { return offset % kBlockBytes; }
  constexpr std::int64_t word() const { return byte() / 2; }
  // The position of the element that follows one of `file_words` words.
  constexpr ElementPosition next(std::int64_t file_words) const { return {offset + 2 * file_words}; }
  friend constexpr bool operator==(ElementPosition, ElementPosition) = default;
};

// A file size rounded up to whole blocks: design files end at a block end.
constexpr std::uint64_t whole_blocks(std::uint64_t bytes) {
  constexpr auto block = static_cast<std::uint64_t>(kBlockBytes);
  return (bytes + block - 1) / block * block;
}

}  // namespace vornel::format
