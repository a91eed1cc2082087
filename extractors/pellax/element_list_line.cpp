/*
 * Formats the fixed-width list line of one element from its header view and its file position,
 * which ElementPosition splits into block and byte. snprintf writes into a 128-byte buffer, and
 * its return value is clamped at 0, so a formatting failure gives an empty string rather than a
 * negative length.
 */
#include "extractors/pellax/element_list_line.h"

#include <array>
#include <cstdio>

#include "format/element_position.h"
#include "format/element_view.h"

namespace vornel::pellax {

std::string element_list_line(std::span<const std::uint8_t> element, std::int32_t position, int vertex_count) {
  const format::ElementView view(element);
  // The position is printed as the unsigned offset it stands for.
  const format::ElementPosition at{static_cast<std::uint32_t>(position)};
  std::array<char, 128> line{};
  // Range indices 0, 1, 3 and 4 give x low, y low, x high and y high in that order; the range
  // words between them are not printed.
  const int n = std::snprintf(line.data(), line.size(), "%6d%6d%6d%12d%12d%12d%12d%6d%6d%6d\n", view.level(),
                              static_cast<int>(at.block()), static_cast<int>(at.byte()), view.range_in_order(0),
                              view.range_in_order(1), view.range_in_order(3), view.range_in_order(4),
                              view.element_class(), vertex_count, view.type());
  return std::string(line.data(), static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace vornel::pellax
