// The points an extractor takes from one element in memory form: the origin
// of a point-like element, the end points of a line, the vertices of a line
// string, shape or curve from the record; arcs, curves to stroke, B-spline
// curves and complex chains from the host.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "extractors/common/geometry_operations.h"
#include "format/element_vertices.h"
#include "format/element_view.h"

namespace vornel::extract {

enum class PointsResult {
  ok,                   // `out` holds the points, first to last
  malformed,            // the record is too short for what its counts say
  unreadable_component  // a complex chain's component could not be read (reported)
};

// What the points of an element at `position` need besides the record.
struct PointSources {
  std::int32_t position = 0;
  bool stroke_curves = false;  // curves are stroked, not taken by their vertices
  StrokeTolerances tolerances;
  // Collects the components of the B-spline curve `header` and strokes it.
  std::function<void(std::span<const std::uint8_t> header, std::vector<format::Vertex>& out)> bspline;
};

// Cell header, text node, text: the origin; ellipse: the centre, truncated
// toward zero. Line: both end points. Line string, shape: every vertex.
// Curve: the vertices without the two leading and two trailing control
// points, or stroked. `out` is cleared first and reused by the caller so a
// scan of millions of elements allocates once.
PointsResult read_element_points(std::span<const std::uint8_t> element, int dimension, const PointSources& sources,
                                 std::vector<format::Vertex>& out);

// Whether the type gives a single point (cell header, text node, ellipse, text).
bool is_point_like(int type);

}  // namespace vornel::extract
