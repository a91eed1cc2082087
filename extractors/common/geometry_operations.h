// Geometry that the extractors get from operations of the client library and
// the toolkit: arcs and curves stroked and B-spline curves stroked by the
// design host, complex chains expanded into vertices. The extractors do not
// report stroke statuses: an element's points are what the stroke gave.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/element_vertices.h"

namespace vornel::extract {

struct StrokeTolerances {
  double arc = -1.0;  // -1.0: the host's default
  double bspline = -1.0;
  double curve = -1.0;
};

// A complex chain (12) at `header_position` expanded into all its vertices.
// False when one of its components could not be read: the message is on
// stdout, and the program ends with toolkit::kComponentUnreadableExit.
[[nodiscard]] bool expand_complex_chain(std::span<const std::uint8_t> header, std::int32_t header_position,
                                        int dimension, bool stroke_curves, const StrokeTolerances& tolerances,
                                        std::vector<format::Vertex>& out);

// An arc (16) or a curve (11) stroked with `tolerance`.
int stroke_arc_or_curve(std::span<const std::uint8_t> element, double tolerance, int dimension,
                        std::vector<format::Vertex>& out);

// A B-spline curve (27) with its pole, knot and weight components, stroked
// again with a coarser tolerance while it gives none or too many vertices
// (format/stroke_retry.h); returns the last stroke's status.
int stroke_bspline_curve(std::span<const std::uint8_t> header,
                         std::span<const std::span<const std::uint8_t>> components, double tolerance, int dimension,
                         std::vector<format::Vertex>& out);

// Says that the element at `position` gave no vertex (a stroke the host
// refused as too long for the stroke buffer among them): it gets no point
// record, so the joiner leaves it in the file as it is.
void report_element_without_vertices(const char* program, const std::string& file, int type, std::int64_t position);

// Says on standard error that the element at `position` holds fewer words
// than its counts need, and is skipped.
void report_element_cut_short(const char* program, const std::string& file, std::int64_t position);

}  // namespace vornel::extract
