// The vertices of one component of a complex chain.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "format/element_vertices.h"
#include "format/element_view.h"
#include "toolkit/complex/chain_vertices.h"

namespace vornel::toolkit {

struct StrokeTolerances {
  double arc;
  double bspline;
  double curve;
};

// The vertices a chain takes from a component's record: a line's end points
// when both are there, a line string's or curve's vertices (a curve's
// without its control points) as far as the record holds them. Shapes and
// point elements are no components and give none. A curve that claims fewer
// vertices than its control points is reported on `console` and gives none.
Vertices record_vertices(std::ostream& console, const format::ElementView& record,
                         const format::StoredVertices& stored);

// An arc or a curve stroked by the design host.
Vertices stroked_vertices(std::span<const uint16_t> element, int16_t dimension, double tolerance);

// Strokes a B-spline curve (header, then its pole, knot and weight parts),
// stroking again by the one retry rule (format::stroke_until_fits) while the
// result is empty or too long for the stroke buffer. Stroke errors and, with
// `debug`, the retries go to `console`.
Vertices bspline_vertices(std::ostream& console, std::span<const uint16_t* const> parts, int16_t dimension,
                          double tolerance, int16_t debug);

}  // namespace vornel::toolkit
