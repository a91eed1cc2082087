#pragma once
// The vertices of an element, every kind through one dispatch.
//
// A record stores the vertices of lines, line strings, shapes and curves and
// the origin of point elements; arcs, curves to stroke, B-spline curves and
// complex chains get theirs from the host (stroked, or expanded from their
// components). visit_vertices decides which an element is and decodes what
// the record holds; the caller's visitor does the rest.
//
// Memory-form body offsets (2-D / 3-D where they differ):
//   line              40 start point, then the end point
//   line string,      40 vertex count (16-bit), 44 the vertices
//   shape, curve      (a curve's first and last two are control points)
//   cell header       origin at 92 / 120
//   text node         origin at 68 / 80
//   text              origin at 56 / 68
//   ellipse           centre at 64 / 72, doubles

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "format/element_header.h"
#include "format/element_view.h"

namespace vornel::format {

inline constexpr std::size_t kLineStartOffset = 40;
inline constexpr std::size_t kVertexCountOffset = 40;
inline constexpr std::size_t kFirstVertexOffset = 44;
inline constexpr std::size_t kCurveControlPoints = 2;  // at each end

struct Vertex {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  friend bool operator==(const Vertex&, const Vertex&) = default;
};

enum class VertexKind : std::uint8_t {
  none,           // no vertices
  origin,         // cell header, text node, text, ellipse: one point
  end_points,     // line
  vertex_list,    // line string, shape
  curve,          // its vertices without the control points, or stroked
  arc,            // stroked by the host
  bspline_curve,  // stroked by the host with the components that follow it
  complex_chain,  // expanded from the components that follow it
};

VertexKind vertex_kind(int type);

// Whether an element of this kind takes its vertices from its record: lines,
// line strings, shapes, and curves unless curves are stroked.
constexpr bool takes_stored_vertices(VertexKind kind, bool stroke_curves) {
  return kind == VertexKind::end_points || kind == VertexKind::vertex_list ||
         (kind == VertexKind::curve && !stroke_curves);
}

// Integer vertices stored back to back in a record (x, y and in 3-D z, 32
// bits each): those that lie within the view's bytes. `declared` is what the
// record's count says, control points included; `size` the vertices to use.
class StoredVertices {
 public:
  StoredVertices() = default;
  StoredVertices(std::span<const std::uint8_t> first, std::size_t count, std::size_t declared, bool fits,
                 Dimension dimension);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::size_t declared() const { return declared_; }
  // Every declared vertex lies within the bytes.
  bool complete() const { return complete_; }
  Vertex operator[](std::size_t index) const;
  std::size_t stride() const { return stride_; }
  // The vertices to use, back to back.
  std::span<const std::uint8_t> bytes() const { return first_.first(count_ * stride_); }

 private:
  std::span<const std::uint8_t> first_;
  std::size_t count_ = 0;
  std::size_t declared_ = 0;
  bool complete_ = true;
  std::size_t stride_ = 8;
};

// A line's end points, or the vertex list of a line string, shape or curve
// (a curve's without its control points); empty for other kinds.
StoredVertices stored_vertices(const ElementView& element, Dimension dimension);

// Every vertex a record counts: a line's end points, or the vertex list
// (count at 40, vertices from 44) of any other record: a curve's control
// points and the poles of a B-spline pole element included.
StoredVertices counted_vertices(const ElementView& element, Dimension dimension);

// The origin of a cell header, text node or text, an ellipse's centre
// truncated toward zero; nothing when the bytes do not reach it.
std::optional<Vertex> element_origin(const ElementView& element, Dimension dimension);

class VertexVisitor {
 public:
  virtual ~VertexVisitor() = default;
  // Lines, line strings, shapes, curves taken by their vertices.
  virtual void stored(const StoredVertices& vertices) = 0;
  virtual void origin(const std::optional<Vertex>& origin) = 0;
  // `kind` is arc, or curve when curves are stroked.
  virtual void stroked(VertexKind kind) = 0;
  virtual void bspline_curve() = 0;
  virtual void complex_chain() = 0;
  virtual void no_vertices() = 0;
};

// The one dispatch over the element kinds.
void visit_vertices(const ElementView& element, Dimension dimension, bool stroke_curves, VertexVisitor& visitor);

}  // namespace vornel::format
