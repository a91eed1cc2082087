#pragma once
// The bodies of the elements that lead others or carry numbers rather than
// vertices, in memory form (byte offsets):
//
//   complex chain, shape (12, 14)   40 total length, 42 component count
//   text node (7)                   40 total length, 42 component count,
//                                   48 font (byte), 49 justification (byte)
//   cell header (2)                 44 name (two Radix-50 words)
//   B-spline curve (27)             44 flags: order - 2 (bits 0-3), rational
//                                   (6), closed (7); 46 poles; 48 knots
//   B-spline knots, weights (26, 28) 32-bit unit fractions from 40 up to the
//                                   linkages

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/element_view.h"
#include "format/radix50.h"
#include "format/record_builder.h"

namespace vornel::format {

inline constexpr std::size_t kMemoryComplexTotalLengthOffset = kComplexTotalLengthOffset + 4;
inline constexpr std::size_t kMemoryComplexCountOffset = kComplexCountOffset + 4;
inline constexpr std::size_t kTextNodeFontOffset = 48;
inline constexpr std::size_t kTextNodeJustificationOffset = 49;
inline constexpr std::size_t kCellNameOffset = 44;
inline constexpr std::size_t kBsplineFlagsOffset = 44;
inline constexpr std::size_t kBsplinePoleCountOffset = 46;
inline constexpr std::size_t kBsplineKnotCountOffset = 48;

// Complex chains, shapes and text nodes.
inline std::uint16_t complex_total_length(const ElementView& e) { return e.word_at(kMemoryComplexTotalLengthOffset); }
inline std::uint16_t complex_component_count(const ElementView& e) { return e.word_at(kMemoryComplexCountOffset); }

inline int text_node_font(const ElementView& e) { return e.byte_at(kTextNodeFontOffset); }
inline int text_node_justification(const ElementView& e) { return e.byte_at(kTextNodeJustificationOffset); }

inline Radix50Words cell_name(const ElementView& e) {
  return {e.word_at(kCellNameOffset), e.word_at(kCellNameOffset + 2)};
}

struct BsplineCurveHeader {
  int order = 2;
  bool closed = false;
  bool rational = false;
  std::uint16_t poles = 0;
  std::uint16_t knots = 0;
};
BsplineCurveHeader bspline_curve_header(const ElementView& e);

// The stored values of a knot or weight record, as far as its bytes reach
// and up to its linkages.
std::vector<std::int32_t> bspline_stored_values(const ElementView& e);

}  // namespace vornel::format
