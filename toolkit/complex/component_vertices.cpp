/*
 * Turns one element into the vertex list a complex chain takes from it, by one of three routes.
 * The vertices come from the record's stored vertices, from an element stroked by the host through
 * stroke_element, or from a B-spline stroked through stroke_bspline with retries. Stroked results
 * land in a fixed stack buffer, and buffer_vertices unpacks them, reading at most as many vertices
 * as fit at the given dimension and setting z to 0 for two-dimensional data.
 */
#include "toolkit/complex/component_vertices.h"

#include <algorithm>
#include <array>
#include <optional>

#include "client/operations/operations.h"
#include "format/element_header.h"
#include "format/stroke_retry.h"
#include "protocol/element_requests.h"
#include "toolkit/console/console_print.h"

namespace vornel::toolkit {

namespace {

namespace element = format::element;

constexpr auto kStrokeBufferBytes = static_cast<int32_t>(protocol::kStrokeBufferBytes);

using StrokeBuffer = std::array<int32_t, kStrokeBufferBytes / 4>;

Vertices as_vertices(const format::StoredVertices& stored) {
  Vertices out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const format::Vertex v = stored[i];
    out.push_back({v.x, v.y, v.z});
  }
  return out;
}

Vertices buffer_vertices(const StrokeBuffer& buffer, int32_t count, int16_t dimension) {
  // The count from the host is clamped to what fits: were the buffer 300 words, vertices of
  // dimension 3 would cap it at 100, and a negative count gives none. dimension must not be 0.
  const int32_t fits = static_cast<int32_t>(buffer.size()) / dimension;
  count = std::clamp(count, 0, fits);
  Vertices out;
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* v = &buffer[static_cast<size_t>(i) * dimension];
    out.push_back({v[0], v[1], dimension == 3 ? v[2] : 0});
  }
  return out;
}

}  // namespace

Vertices stroked_vertices(std::span<const uint16_t> element, int16_t dimension, double tolerance) {
  StrokeBuffer buffer{};
  int32_t size = kStrokeBufferBytes;
  int32_t count = 0;
  // A refused stroke gives the component no vertices; arcs and curves are
  // stroked once, and the chain goes on without them.
  if (client::stroke_element(buffer.data(), &size, &count, element.data(), &tolerance, nullptr) != 0) return {};
  return buffer_vertices(buffer, count, dimension);
}

// Lines need both end points stored. Line strings and curves check only the vertex count word
// here; their vertices always come from stored.
Vertices record_vertices(std::ostream& console, const format::ElementView& record,
                         const format::StoredVertices& stored) {
  switch (record.type()) {
    case element::line:
      return stored.complete() ? as_vertices(stored) : Vertices{};
    case element::line_string:
    case element::curve: {
      if (!record.holds(0, format::kFirstVertexOffset)) return {};
      const int32_t skip = record.type() == element::curve ? static_cast<int32_t>(format::kCurveControlPoints) : 0;
      // The count word is read as signed 16 bits, so a word above 32767 turns negative and is
      // reported. For a curve, 2 * kCurveControlPoints is taken off first. Only the sign of the
      // result matters.
      const int32_t count = static_cast<int16_t>(record.word_at(format::kVertexCountOffset)) - 2 * skip;
      if (count < 0) {
        print(console, "\nInvalid linePts=%d - reset to 0", count);
        return {};
      }
      return as_vertices(stored);
    }
    default:
      return {};
  }
}

// stroke writes each attempt's vertices into out and records its tolerance, so out holds whichever
// attempt stroke_until_fits stopped at. first_count keeps the count of the very first attempt,
// which alone decides whether the closing debug note prints.
Vertices bspline_vertices(std::ostream& console, std::span<const uint16_t* const> parts, int16_t dimension,
                          double tolerance, int16_t debug) {
  const auto part_count = static_cast<int16_t>(parts.size());
  Vertices out;
  std::optional<int32_t> first_count;
  double last_tolerance = tolerance;
  const auto stroke = [&](double at) {
    StrokeBuffer buffer{};
    int32_t size = kStrokeBufferBytes;
    int32_t count = 0;
    // A nonzero status is reported, but the buffer is still unpacked with whatever count was left.
    const int status = client::stroke_bspline(buffer.data(), &size, &count, parts.data(), &part_count, &at, nullptr);
    if (status != 0) print(console, "\nError %d in stroke_bspline", status);
    out = buffer_vertices(buffer, count, dimension);
    last_tolerance = at;
    const auto kept = static_cast<int32_t>(out.size());
    if (!first_count) first_count = kept;
    return kept;
  };
  // Prints only with debug; stroke_until_fits decides when it is called.
  const auto warn = [&](int32_t count, double at) {
    if (!debug) return;
    print(console,
          "\n\a\aWARNING - stroke_bspline at precision=%lf has returned %d vertices and has likely\n"
          "truncated the element. Increase the stroking tolerance to reduce\nthe number of "
          "vertices returned in the                       stroked element.\n",
          at, count);
  };
  const int32_t count = format::stroke_until_fits(stroke, tolerance, warn);
  // Reports the final count and tolerance, and only when needs_coarser_stroke flags the first
  // attempt's count.
  if (debug && first_count && format::needs_coarser_stroke(*first_count)) {
    print(console, "\nstroke_bspline has returned %d vertices at precision=%lf", count, last_tolerance);
  }
  return out;
}

}  // namespace vornel::toolkit
