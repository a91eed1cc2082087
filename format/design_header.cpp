/*
 * Reads and writes the header element that starts a design file: its two three-dimensional marks,
 * the unit counts and names, and the global origin. Reading takes file-form words and
 * high-word-first longs and converts the origin doubles from VAX D to IEEE. Writing does the
 * reverse after stamping the first word and words-to-follow, so the buffer always ends up with a
 * full 1536-byte element. The dimension is read from either mark and written to both.
 */
#include "format/design_header.h"

#include <algorithm>

#include "format/element_words.h"
#include "format/vax_double.h"

namespace vornel::format {

bool control_block_marks_three_d(std::span<const std::uint8_t> header) {
  // The flag byte must lie inside the given bytes, or the span cannot carry the byte mark.
  if (header.size() <= design_header::kDimensionFlags) return false;
  // The element's own words-to-follow must also reach byte 1214. For example, a count of 766 gives
  // 1536 bytes, which covers it; a record shorter than 1215 bytes has no flag byte of its own
  // there.
  const std::size_t element_bytes = record_size(get_word(header.data(), kWordsToFollowOffset));
  if (element_bytes <= design_header::kDimensionFlags) return false;
  return (header[design_header::kDimensionFlags] & design_header::kThreeDimensionalByteBit) != 0;
}

Dimension header_dimension(std::span<const std::uint8_t> header) {
  // The first-word test needs two bytes, and either mark alone makes the header 3-D.
  const bool three = (header.size() >= 2 && first_word_marks_three_d(get_word(header.data(), 0))) ||
                     control_block_marks_three_d(header);
  return three ? Dimension::three : Dimension::two;
}

void set_header_dimension(std::span<std::uint8_t> header, Dimension dimension) {
  // If the span does not reach the flag byte, nothing is changed, not even the first word.
  if (header.size() <= design_header::kDimensionFlags) return;
  const bool three = dimension == Dimension::three;
  std::uint16_t first = get_word(header.data(), 0);
  // Bits 6 and 7 are set or cleared together, because first_word_marks_three_d needs both.
  first = three ? static_cast<std::uint16_t>(first | design_header::kThreeDimensionalWordBits)
                : static_cast<std::uint16_t>(first & ~design_header::kThreeDimensionalWordBits);
  put_word(header.data(), 0, first);
  std::uint8_t& flags = header[design_header::kDimensionFlags];
  flags = three ? static_cast<std::uint8_t>(flags | design_header::kThreeDimensionalByteBit)
                : static_cast<std::uint8_t>(flags & ~design_header::kThreeDimensionalByteBit);
}

DesignHeaderFields read_design_header(std::span<const std::uint8_t> header) {
  DesignHeaderFields fields;
  // A span ending before byte 1264 gets the defaults: 2-D, one subunit per master and one UOR per
  // subunit.
  if (header.size() < design_header::kControlBlockEnd) return fields;
  const std::uint8_t* p = header.data();
  fields.dimension = header_dimension(header);
  fields.subunits_per_master = static_cast<std::int32_t>(get_file_long(p, design_header::kSubunitsPerMaster));
  fields.uors_per_subunit = static_cast<std::int32_t>(get_file_long(p, design_header::kUorsPerSubunit));
  for (std::size_t i = 0; i < 2; ++i) {
    fields.master_unit_name[i] = static_cast<char>(p[design_header::kMasterUnitName + i]);
    fields.sub_unit_name[i] = static_cast<char>(p[design_header::kSubUnitName + i]);
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Each axis is an 8-byte VAX D double: X at 1240, Y at 1248 and Z at 1256.
    fields.global_origin[axis] = vax_to_ieee(header.subspan(design_header::kGlobalOrigin + 8 * axis).first<8>());
  }
  return fields;
}

void write_design_header(std::span<std::uint8_t, design_header::kElementBytes> header,
                         const DesignHeaderFields& fields) {
  std::uint8_t* p = header.data();
  // Writing 0x0908 first drops any old dimension bits, so only the ones set_header_dimension adds
  // remain.
  put_word(p, 0, design_header::kFirstWord);
  // 766 words to follow gives record_size 1536, the fixed span length.
  put_word(p, kWordsToFollowOffset, kMaxWordsToFollow);
  set_header_dimension(header, fields.dimension);
  put_file_long(p, design_header::kSubunitsPerMaster, static_cast<std::uint32_t>(fields.subunits_per_master));
  put_file_long(p, design_header::kUorsPerSubunit, static_cast<std::uint32_t>(fields.uors_per_subunit));
  for (std::size_t i = 0; i < 2; ++i) {
    p[design_header::kMasterUnitName + i] = static_cast<std::uint8_t>(fields.master_unit_name[i]);
    p[design_header::kSubUnitName + i] = static_cast<std::uint8_t>(fields.sub_unit_name[i]);
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    ieee_to_vax(fields.global_origin[axis], header.subspan(design_header::kGlobalOrigin + 8 * axis).first<8>());
  }
}

bool only_fill_after_end_mark(std::span<const std::uint8_t> rest) {
  // An empty span counts as all fill.
  return std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0x00 || b == 0xFF; });
}

}  // namespace vornel::format
