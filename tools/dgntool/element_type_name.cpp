/*
 * Maps an element type number to a readable name by searching a fixed table of 20 entries. A
 * number not in the table gives an empty optional rather than a placeholder name.
 */
#include "tools/dgntool/element_type_name.h"

#include <algorithm>
#include <array>
#include <utility>

#include "format/element_header.h"

namespace vornel::dgntool {

std::optional<std::string_view> element_type_name(int type) {
  namespace element = format::element;
  // The table is static constexpr, so it is built at compile time, not on each call. Its order
  // matters only if a type appeared twice, since the search returns the first match.
  static constexpr auto kNames = std::to_array<std::pair<int, std::string_view>>({
      {element::cell_header, "cell header"},
      {element::line, "line"},
      {element::line_string, "line string"},
      {element::group_data, "group data"},
      {element::shape, "shape"},
      {element::text_node, "text node"},
      {element::digitizer_setup, "digitizer setup"},
      {element::design_header, "design header"},
      {element::level_symbology, "level symbology"},
      {element::curve, "curve"},
      {element::complex_chain, "complex chain"},
      {element::complex_shape, "complex shape"},
      {element::ellipse, "ellipse"},
      {element::arc, "arc"},
      {element::text, "text"},
      {element::bspline_pole, "B-spline pole"},
      {element::bspline_knot, "B-spline knot"},
      {element::bspline_curve, "B-spline curve"},
      {element::bspline_weight, "B-spline weight"},
      {element::application, "application"},
  });
  const auto found =
      std::find_if(kNames.begin(), kNames.end(), [type](const auto& entry) { return entry.first == type; });
  // Unknown numbers, including negative ones, end here with no name.
  if (found == kNames.end()) return std::nullopt;
  return found->second;
}

}  // namespace vornel::dgntool
