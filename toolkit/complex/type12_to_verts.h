// Expanding a complex chain of the design file into one vertex array.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <span>

#include "toolkit/complex/chain_vertices.h"

namespace vornel::toolkit {

// Largest number of vertices one expanded chain can report (16-bit count).
inline constexpr int32_t kMaxExpandedVertices = std::numeric_limits<int16_t>::max();

// type12toVerts: a component of the chain could not be read.
inline constexpr int kComponentUnreadable = 2;
// The exit status of a program whose complex chain had a component that
// could not be read; the programs end with it after closing their session.
inline constexpr int kComponentUnreadableExit = 97;

// Reads the components that follow the complex chain header `header` (memory
// form, as read at header_position) through the design host and joins them
// into one chain in `out` (stride = dimension); *out_count receives the
// number of vertices. Arcs, B-spline curves and, when stroke_curves is
// nonzero, curves are stroked with their tolerance (-1.0: the host's
// default). Each component is turned to continue where the chain so far
// ends; small gaps and overlaps are mended at the intersection of the end
// segments. Returns 0; 1 when the chain did not fit `out` and was cut at its
// end; kComponentUnreadable when a component could not be read (the message
// and the library's error text are printed on `console`, *out_count is 0 and
// the caller ends the program with kComponentUnreadableExit). Traces, read
// and stroke errors and that cut are reported on `console`.
[[nodiscard]] int type12toVerts(std::ostream& console, std::span<const uint16_t> header, int32_t header_position,
                                std::span<int32_t> out, int16_t* out_count, int16_t dimension, int16_t stroke_curves,
                                double arc_tolerance, double bspline_tolerance, double curve_tolerance, int16_t debug);

// The same expansion with no limit on its length: every vertex of the chain
// (z is 0 in two-dimensional data). Callers whose array may be too short for
// a chain use this, so that no chain is ever cut. Empty for a dimension other
// than 2 or 3; nothing when a component could not be read (reported as
// type12toVerts reports it).
[[nodiscard]] std::optional<Vertices> type12_vertices(std::ostream& console, std::span<const uint16_t> header,
                                                      int32_t header_position, int16_t dimension, int16_t stroke_curves,
                                                      double arc_tolerance, double bspline_tolerance,
                                                      double curve_tolerance, int16_t debug);

}  // namespace vornel::toolkit
