#pragma once
// The header element that begins every design file (type 9 on level 8, 768
// words) and the control block image it carries. Byte offsets are from the
// start of the element, in the file form: 32-bit integers high word first,
// doubles in VAX D-floating.
//
//   bytes       field                                  read / written by
//   0-1         first word: 0x0908 (type 9, level 8);  is_design_file_start,
//               0x0508 (type 5) also starts a file;    header_dimension,
//               bits 6 and 7 set in a 3-D file         write_design_header
//   2-3         words to follow: 766
//   1112-1115   subunits per master unit (32-bit)      read_design_header,
//   1116-1119   UORs per subunit (32-bit)              write_design_header
//   1120-1121   master unit name (2 characters)
//   1122-1123   sub unit name (2 characters)
//   1214        dimension flags: bit 0x40 in 3-D       header_dimension
//   1240-1263   global origin X, Y, Z in UOR (doubles) read/write_design_header
//
// A three-dimensional file carries two marks: bits 6 and 7 of the first
// word, and bit 0x40 of byte 1214. Other design-file software takes the
// dimension from the byte, so every 3-D header we write sets both, and a
// file counts as 3-D when either says so.

#include <array>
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
inline constexpr std::size_t kControlBlockEnd = kGlobalOrigin + 3 * 8;
inline constexpr std::size_t kElementBytes = 1536;

inline constexpr std::uint16_t kFirstWord = 0x0908;           // type 9 on level 8
inline constexpr std::uint16_t kGroupDataFirstWord = 0x0508;  // type 5 on level 8
inline constexpr std::uint16_t kThreeDimensionalWordBits = 0x00C0;
inline constexpr std::uint8_t kThreeDimensionalByteBit = 0x40;
}  // namespace design_header

// Whether a file's first word starts a design file: type 9 or 5 on level 8,
// whatever its dimension bits.
constexpr bool is_design_file_start(std::uint16_t first_word) {
  const auto masked = static_cast<std::uint16_t>(first_word & ~design_header::kThreeDimensionalWordBits);
  return masked == design_header::kFirstWord || masked == design_header::kGroupDataFirstWord;
}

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

// The values of the control block image that the tools work with.
struct DesignHeaderFields {
  Dimension dimension = Dimension::two;
  std::int32_t subunits_per_master = 1;
  std::int32_t uors_per_subunit = 1;
  std::array<char, 2> master_unit_name{};
  std::array<char, 2> sub_unit_name{};
  std::array<double, 3> global_origin{};  // UOR
};

// Reads the fields of a header whose bytes reach kControlBlockEnd; a shorter
// span gives the defaults. The dimension is either mark's.
DesignHeaderFields read_design_header(std::span<const std::uint8_t> header);

// Writes a header element of kElementBytes bytes into `header`: first word
// and words-to-follow, both dimension marks and the fields; bytes it does
// not name are left as they are.
void write_design_header(std::span<std::uint8_t, design_header::kElementBytes> header,
                         const DesignHeaderFields& fields);

// True when the bytes behind an end-of-design mark are only fill: zeros (room
// reserved for appends, block padding) or 0xFF. Anything else is data that
// an append would overwrite.
bool only_fill_after_end_mark(std::span<const std::uint8_t> rest);

}  // namespace vornel::format
