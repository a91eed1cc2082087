/*
 * Decodes the vertices and origins held in memory-form element records and sends each element to a
 * visitor according to its vertex kind. A vertex is 8 bytes in 2-D and 12 in 3-D, and each point
 * type keeps its origin at its own offset for each dimension. vertices_at limits a declared count
 * to what the view's bytes hold, notes whether every declared vertex fits, and skips control
 * points at each end. stored_vertices, counted_vertices and element_origin are built on it, and
 * visit_vertices chooses among them.
 */
#include "format/element_vertices.h"

#include <algorithm>

#include "format/element_words.h"
#include "format/saturating.h"
#include "format/text_body.h"

namespace vornel::format {
namespace {

// Origin offsets in the memory form, 2-D and 3-D.
struct OriginOffsets {
  std::size_t two;
  std::size_t three;
};
constexpr OriginOffsets kCellOrigin{92, 120};  // after range (4 / 6 values) and matrix (4 / 9)
constexpr OriginOffsets kTextNodeOrigin{68, 80};
constexpr OriginOffsets kTextOrigin{kTextBody2d.origin, kTextBody3d.origin};
constexpr OriginOffsets kEllipseCentre{64, 72};

// Four bytes per coordinate: 8 for x and y, 12 with z.
std::size_t stride_of(Dimension dimension) { return 4 * static_cast<std::size_t>(coordinates_of(dimension)); }

std::size_t at(const OriginOffsets& offsets, Dimension dimension) {
  return dimension == Dimension::three ? offsets.three : offsets.two;
}

// The `declared` vertices stored from `offset`, of which `skip` at each end
// are not used.
StoredVertices vertices_at(const ElementView& element, std::size_t offset, std::size_t declared, std::size_t skip,
                           Dimension dimension) {
  const std::span<const std::uint8_t> bytes = element.bytes();
  const std::size_t stride = stride_of(dimension);
  // Whole vertices that fit between `offset` and the end of the bytes; zero when `offset` lies
  // past them.
  const std::size_t fits = offset <= bytes.size() ? (bytes.size() - offset) / stride : 0;
  // Example: declared 10 with skip 2 and 20 fitting gives end 8 and count 6, which are vertices 2
  // to 7. If only 5 fit, end is 5 and count is 3.
  const std::size_t end = std::min(declared > skip ? declared - skip : 0, fits);
  const std::size_t count = end > skip ? end - skip : 0;
  const std::size_t first = offset + skip * stride;
  // If `first` lies past the bytes, then fits < skip and count is already zero, so an empty span
  // is used. Completeness is judged against every declared vertex, control points included.
  return StoredVertices(first <= bytes.size() ? bytes.subspan(first) : bytes.last(0), count, declared, declared <= fits,
                        dimension);
}

}  // namespace

VertexKind vertex_kind(int type) {
  switch (type) {
    case element::cell_header:
    case element::text_node:
    case element::ellipse:
    case element::text:
      return VertexKind::origin;
    case element::line:
      return VertexKind::end_points;
    case element::line_string:
    case element::shape:
      return VertexKind::vertex_list;
    case element::curve:
      return VertexKind::curve;
    case element::arc:
      return VertexKind::arc;
    case element::bspline_curve:
      return VertexKind::bspline_curve;
    case element::complex_chain:
      return VertexKind::complex_chain;
    default:
      return VertexKind::none;
  }
}

StoredVertices::StoredVertices(std::span<const std::uint8_t> first, std::size_t count, std::size_t declared, bool fits,
                               Dimension dimension)
    : first_(first), count_(count), declared_(declared), complete_(fits), stride_(stride_of(dimension)) {}

Vertex StoredVertices::operator[](std::size_t index) const {
  const std::uint8_t* v = first_.data() + index * stride_;
  // Coordinates are read with get_long, the memory-form order.
  const auto coordinate = [&](std::size_t i) { return static_cast<std::int32_t>(get_long(v, 4 * i)); };
  // The stride shows the dimension, and a 2-D vertex gets z = 0.
  return {coordinate(0), coordinate(1), stride_ == 12 ? coordinate(2) : 0};
}

StoredVertices stored_vertices(const ElementView& element, Dimension dimension) {
  switch (vertex_kind(element.type())) {
    case VertexKind::end_points:
    case VertexKind::vertex_list:
      return counted_vertices(element, dimension);
    case VertexKind::curve:
      // The count at 40 includes two control points at each end, and these are left out.
      return vertices_at(element, kFirstVertexOffset, element.word_at(kVertexCountOffset), kCurveControlPoints,
                         dimension);
    default:
      return {};
  }
}

StoredVertices counted_vertices(const ElementView& element, Dimension dimension) {
  // A line has no count word; its two end points start at a fixed offset of 40.
  if (element.type() == element::line) return vertices_at(element, kLineStartOffset, 2, 0, dimension);
  return vertices_at(element, kFirstVertexOffset, element.word_at(kVertexCountOffset), 0, dimension);
}

std::optional<Vertex> element_origin(const ElementView& element, Dimension dimension) {
  const int type = element.type();
  if (type == element::ellipse) {
    const std::size_t centre = at(kEllipseCentre, dimension);
    const auto axes = static_cast<std::size_t>(coordinates_of(dimension));
    // The centre is stored as doubles, 16 bytes in 2-D and 24 in 3-D, and all of them must lie
    // within the view.
    if (!element.holds(centre, 8 * axes)) return std::nullopt;
    return Vertex{truncate_to_int32(element.double_at(centre)), truncate_to_int32(element.double_at(centre + 8)),
                  dimension == Dimension::three ? truncate_to_int32(element.double_at(centre + 16)) : 0};
  }
  const OriginOffsets* offsets = type == element::cell_header ? &kCellOrigin
                                 : type == element::text_node ? &kTextNodeOrigin
                                 : type == element::text      ? &kTextOrigin
                                                              : nullptr;
  if (offsets == nullptr) return std::nullopt;
  // The origin is read as a single vertex; if the bytes end before it, complete() is false and
  // there is no origin.
  const StoredVertices origin = vertices_at(element, at(*offsets, dimension), 1, 0, dimension);
  if (!origin.complete()) return std::nullopt;
  return origin[0];
}

void visit_vertices(const ElementView& element, Dimension dimension, bool stroke_curves, VertexVisitor& visitor) {
  const VertexKind kind = vertex_kind(element.type());
  // With stroke_curves false, curves go to stored() like lines; with it true, they fall through to
  // stroked().
  if (takes_stored_vertices(kind, stroke_curves)) {
    visitor.stored(stored_vertices(element, dimension));
    return;
  }
  switch (kind) {
    case VertexKind::origin:
      visitor.origin(element_origin(element, dimension));
      return;
    case VertexKind::curve:
    case VertexKind::arc:
      visitor.stroked(kind);
      return;
    case VertexKind::end_points:
    case VertexKind::vertex_list:
      // takes_stored_vertices is always true for these two kinds, so they never reach this point.
      return;  // stored, above
    case VertexKind::bspline_curve:
      visitor.bspline_curve();
      return;
    case VertexKind::complex_chain:
      visitor.complex_chain();
      return;
    case VertexKind::none:
      visitor.no_vertices();
      return;
  }
}

}  // namespace vornel::format
