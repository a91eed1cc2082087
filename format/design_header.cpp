#include "format/design_header.h"

#include <algorithm>

#include "format/element_words.h"

namespace vornel::format {

bool control_block_marks_three_d(std::span<const std::uint8_t> header) {
  if (header.size() <= design_header::kDimensionFlags) return false;
  const std::size_t element_bytes = 2 * (std::size_t{get_word(header.data(), kWordsToFollowOffset)} + 2);
  if (element_bytes <= design_header::kDimensionFlags) return false;
  return (header[design_header::kDimensionFlags] & design_header::kThreeDimensionalByteBit) != 0;
}

Dimension header_dimension(std::span<const std::uint8_t> header) {
  const bool three = (header.size() >= 2 && first_word_marks_three_d(get_word(header.data(), 0))) ||
                     control_block_marks_three_d(header);
  return three ? Dimension::three : Dimension::two;
}

void set_header_dimension(std::span<std::uint8_t> header, Dimension dimension) {
  if (header.size() <= design_header::kDimensionFlags) return;
  const bool three = dimension == Dimension::three;
  std::uint16_t first = get_word(header.data(), 0);
  first = three ? static_cast<std::uint16_t>(first | design_header::kThreeDimensionalWordBits)
                : static_cast<std::uint16_t>(first & ~design_header::kThreeDimensionalWordBits);
  put_word(header.data(), 0, first);
  std::uint8_t& flags = header[design_header::kDimensionFlags];
  flags = three ? static_cast<std::uint8_t>(flags | design_header::kThreeDimensionalByteBit)
                : static_cast<std::uint8_t>(flags & ~design_header::kThreeDimensionalByteBit);
}

bool only_fill_after_end_mark(std::span<const std::uint8_t> rest) {
  return std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0x00 || b == 0xFF; });
}

}  // namespace vornel::format
