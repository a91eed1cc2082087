/*
 * Reads a B-spline curve header's flags and counts, and the 32-bit values that knot and weight
 * records store.
 */
#include "format/header_bodies.h"

#include <algorithm>

namespace vornel::format {

BsplineCurveHeader bspline_curve_header(const ElementView& e) {
  const std::uint8_t flags = e.byte_at(kBsplineFlagsOffset);
  // The order is stored less 2, so low bits 0x02 give order 4.
  return {.order = (flags & 0x0F) + 2,
          .closed = (flags & 0x80) != 0,
          .rational = (flags & 0x40) != 0,
          .poles = e.word_at(kBsplinePoleCountOffset),
          .knots = e.word_at(kBsplineKnotCountOffset)};
}

std::vector<std::int32_t> bspline_stored_values(const ElementView& e) {
  // The values stop where the linkages begin, at byte (attribute index + 16) * 2, or sooner at the
  // end of the bytes given.
  const std::size_t end = std::min<std::size_t>(e.bytes().size(), (e.attribute_index() + 16u) * 2u);
  std::vector<std::int32_t> values;
  for (std::size_t at = kMemoryBodyOffset; at + 4 <= end; at += 4)
    values.push_back(static_cast<std::int32_t>(e.long_at(at)));
  return values;
}

}  // namespace vornel::format
