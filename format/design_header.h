#pragma once
// The header element that begins every design file (type 9 on level 8, 768
// words) and the control block image it carries. Byte offsets are from the
// start of the element, in the file form: 32-bit integers high word first,
// doubles in VAX D-floating.
//
// A three-dimensional file carries two marks: bits 6 and 7 of the first
// word, and bit 0x40 of byte 1214. Other design-file software takes the
// dimension from the byte, so every 3-D header we write sets both, and a
// file counts as 3-D when either says so.

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/element_header.h"

namespace vornel::format {

namespace design_header {
inline constexpr std::size_t kSubunitsPerMaster = 1112;  // 32-bit
inline constexpr std::size_t kUorsPerSubunit = 1116;     // 32-bit
inline constexpr std::size_t kMasterUnitName = 1120;     // 2 characters
inline constexpr std::size_t kSubUnitName = 1122;        // 2 characters
inline constexpr std::size_t kDimensionFlags = 1214;     // byte
inline constexpr std::size_t kGlobalOrigin = 1240;       // X, Y, Z doubles
inline constexpr std::size_t kElementBytes = 1536;

inline constexpr std::uint16_t kThreeDimensionalWordBits = 0x00C0;
inline constexpr std::uint8_t kThreeDimensionalByteBit = 0x40;
}  // namespace design_header

// Bits 6 and 7 of the header's first word, both set.
constexpr bool first_word_marks_three_d(std::uint16_t first_word) {
  return (first_word & design_header::kThreeDimensionalWordBits) == design_header::kThreeDimensionalWordBits;
}

// Bit 0x40 of byte 1214, when `header` (the header element's bytes, or as
// many of them as were read) reaches that byte and the element is that long.
bool control_block_marks_three_d(std::span<const std::uint8_t> header);

// Either mark.
Dimension header_dimension(std::span<const std::uint8_t> header);

// Sets or clears both marks; `header` holds the whole header element.
void set_header_dimension(std::span<std::uint8_t> header, Dimension dimension);

// True when the bytes behind an end-of-design mark are only fill: zeros (room
// reserved for appends, block padding) or 0xFF. Anything else is data that
// an append would overwrite.
bool only_fill_after_end_mark(std::span<const std::uint8_t> rest);

}  // namespace vornel::format
