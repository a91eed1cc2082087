/*
 * Packs mask words into 64-bit masks and tests a file-form element against the criteria, rejecting
 * it at the first failed test: header bits, type, level, class and properties, graphic group, then
 * range overlap.
 */
#include "client/reader/selection_record.h"

#include "format/element_header.h"
#include "format/element_words.h"

namespace vornel::client {

std::uint64_t mask_from_words(const std::uint16_t* words) {
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) mask |= std::uint64_t{words[i]} << (16 * i);
  return mask;
}

bool passes_selection(const SelectionRecord& s, const std::uint8_t* element) {
  const std::uint16_t first = format::get_word(element, 0);
  if ((first & s.header_mask) != s.header_value) return false;
  if ((s.flags & kSelectType) != 0) {
    const int type = format::element_type(first);
    if (type < 1 || type > 64 || ((s.type_mask >> (type - 1)) & 1U) == 0) return false;
  }
  if ((s.flags & kSelectLevel) != 0) {
    int level = first & 0x7F;
    // Level 0 counts as 64, so it uses bit 63 of the low mask; level 65 uses bit 0 of the high
    // mask.
    if (level == 0) level = 64;
    const std::uint64_t mask = level <= 64 ? s.level_mask : s.level_mask_high;
    if (((mask >> ((level - 1) % 64)) & 1U) == 0) return false;
  }
  if ((s.flags & kSelectClass) != 0) {
    const std::uint16_t properties = format::get_word(element, format::kPropertiesOffset);
    // Bits 4-15 of the masked properties must equal properties_value; the low four bits are the
    // class, which picks one bit of class_mask.
    if ((((properties & s.properties_mask) ^ s.properties_value) & 0xFFF0) != 0) return false;
    if (((s.class_mask >> (properties & 0xF)) & 1U) == 0) return false;
  }
  if ((s.flags & kSelectGraphicGroup) != 0 &&
      format::get_word(element, format::kGraphicGroupOffset) != s.graphic_group) {
    return false;
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::uint32_t low = format::get_file_long(element, format::kRangeOffset + 4 * axis);
    const std::uint32_t high = format::get_file_long(element, format::kRangeOffset + 12 + 4 * axis);
    // The element's box must overlap the selected one on each axis; with the default keys 0 and
    // 0xFFFFFFFF, no element fails this test.
    if (low > s.range_keys[axis + 3] || high < s.range_keys[axis]) return false;
  }
  return true;
}

}  // namespace vornel::client
