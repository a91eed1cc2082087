/*
 * Reads words, longs and doubles from an element's bytes and returns zero for any read that would
 * run past their end. Also trims a span to the length of the record it starts.
 */
#include "format/element_view.h"

#include <algorithm>
#include <cstring>

#include "format/element_words.h"
#include "format/scan_format.h"

namespace vornel::format {

std::span<const std::uint8_t> record_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return bytes.first(0);
  // Example: 10 words to follow gives 12 words, or 24 bytes; a shorter span is returned whole.
  // Fewer than 4 bytes hold no count, so the result is empty.
  const std::size_t words = std::size_t{get_word(bytes.data(), kWordsToFollowOffset)} + 2;
  return bytes.first(std::min(words * 2, bytes.size()));
}

std::uint16_t ElementView::word_at(std::size_t offset) const {
  return holds(offset, 2) ? get_word(bytes_.data(), offset) : 0;
}

std::uint32_t ElementView::long_at(std::size_t offset) const {
  return holds(offset, 4) ? get_long(bytes_.data(), offset) : 0;
}

double ElementView::double_at(std::size_t offset) const {
  double value = 0;
  // The eight bytes are copied as they lie, with no VAX conversion.
  if (holds(offset, sizeof value)) std::memcpy(&value, bytes_.data() + offset, sizeof value);
  return value;
}

std::int32_t ElementView::range_value(std::size_t index) const {
  // The range is stored in scan format and decoded by from_scan_format.
  return from_scan_format(long_at(kRangeOffset + 4 * index));
}

std::int32_t ElementView::range_in_order(std::size_t index) const {
  // Swaps the two 16-bit halves, then clears the top bit, so the result is never negative.
  return static_cast<std::int32_t>(exchange_halves(long_at(kRangeOffset + 4 * index)) & 0x7FFFFFFFU);
}

}  // namespace vornel::format
