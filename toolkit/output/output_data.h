// Writing one finished chain into the design file as shapes, line strings,
// curves or B-spline curves, cut into pieces that fit one element.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>

#include "client/operations/operations.h"

namespace vornel::toolkit {

// Element kinds of output_data.
inline constexpr int16_t kOutputShape = -2;
inline constexpr int16_t kOutputCurve = 0;
inline constexpr int16_t kOutputLineString = 1;  // any other value: B-spline curve

// The most a piece can hold, less one (the piece work buffer holds 101
// vertices); pieces are that long unless the caller sets a maximum, curves
// kCurvePieceSize.
inline constexpr int32_t kMaxPieceSize = 100;
inline constexpr int32_t kDefaultPieceSize = kMaxPieceSize;
inline constexpr int32_t kCurvePieceSize = 96;

// What was written as a whole: shapes and complex chains.
struct PlacedWholes {
  int32_t shapes = 0;
  int32_t complex_chains = 0;
};

// The chain to write: vertices[0 .. last_index], stride = dimension.
struct OutputChain {
  std::span<const int32_t> vertices;
  int32_t last_index = -1;
  int16_t dimension = 2;
};

// What the chain becomes and how it is cut.
//   whole_pieces   1: only complete pieces are written, the rest is left for
//                  the caller
//   complex_flag   nonzero: a chain of more than one piece is grouped under
//                  one complex chain, closed with this value
//   max_vertices   > 1: vertices per piece (at most kMaxPieceSize + 1)
struct OutputForm {
  int16_t kind = kOutputLineString;
  int16_t whole_pieces = 0;
  int16_t complex_flag = 0;
  int16_t max_vertices = 0;
};

// Where and with what each element is placed. mode_pair holds two words
// (empty: none); low and high are the elevations of the extended place
// operations. The symbology record is changed while an open chain asked for
// as a shape is written as line strings, and restored afterwards.
struct OutputPlacement {
  int16_t level = 0;
  std::span<const int16_t> mode_pair;
  std::span<const int16_t> attributes;
  client::Symbology& symbology;
  int32_t low = 0;
  int32_t high = 0;
};

// The caller's running counts.
//   elements     raised once per piece (and once for a shape)
//   zero_length  <= 0: zero-length two-vertex pieces are written as usual;
//                > 0: they go to zero_level (> 0) or are dropped, and the
//                count rises
//   placed       when given, counts what was written as a whole
struct OutputCounts {
  int32_t& elements;
  int16_t& zero_length;
  int16_t zero_level = 0;
  PlacedWholes* placed = nullptr;
};

// Tracing: points_in is only printed.
struct OutputTrace {
  int16_t debug = 0;
  int32_t points_in = 0;
};

// The index of the last vertex written, and the status of the last placement
// (or of closing the complex chain); no status when the chain is empty.
struct OutputResult {
  int32_t last_written = 0;
  std::optional<int16_t> status;
};

// Writes the chain as new elements on placement.level: pieces share their end
// vertices and are kind's elements (a shape when the chain is closed in
// plan). last_written is last_index, or with whole_pieces == 1 the end of the
// last complete piece. Traces, warnings and placement errors go to `console`.
[[nodiscard]] OutputResult write_chain(std::ostream& console, const OutputChain& chain, const OutputForm& form,
                                       const OutputPlacement& placement, const OutputCounts& counts,
                                       const OutputTrace& trace);

// write_chain in the toolkit's long form: the arguments are those of the
// structs above; `unused` keeps the caller's argument order. *status receives
// the result's status (untouched for an empty chain); the return value is
// last_written.
[[nodiscard]] int32_t output_data(std::ostream& console, int32_t last_index, std::span<const int32_t> vertices,
                                  int16_t whole_pieces, int16_t complex_flag, int16_t kind, int32_t* element_count,
                                  int16_t* zero_count, int16_t zero_level, int16_t level, const int16_t* mode_pair,
                                  std::span<const int16_t> attributes, client::Symbology* symbology,
                                  int16_t max_vertices, int16_t dimension, const void* unused, int32_t low,
                                  int32_t high, int32_t points_in, int16_t debug, int16_t* status,
                                  PlacedWholes* placed = nullptr);

}  // namespace vornel::toolkit
