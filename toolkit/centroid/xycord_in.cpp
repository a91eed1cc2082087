/*
 * Finds a point for a shape's centroid marker. It starts from the centre of the vertices' range
 * box, then moves that point along the vertical line through the centre. Each edge that crosses or
 * starts on that line gives a crossing height, and Crossings files each height as above or below
 * the box centre, keeping the two most extreme on each side. The counts on the two sides then
 * choose the final height.
 */
#include "toolkit/centroid/xycord_in.h"

#include <algorithm>

#include "format/saturating.h"
#include "toolkit/console/console_print.h"

namespace vornel::toolkit {

namespace {

// Half of each bound separately, so the sum cannot overflow.
int32_t halfway(int32_t a, int32_t b) { return a / 2 + b / 2; }

// Crossing heights on one side of the box centre, with the two most extreme.
struct Crossings {
  int count = 0;
  int32_t first = 0;   // the most extreme (highest above, lowest below)
  int32_t second = 0;  // the next one, which may equal the first

  // Keeps first and second ordered by the comparison. With more_extreme_is_greater, adding 5, 9
  // and 7 gives first 9 and second 7. The first value added fills both slots, so second is valid
  // after a single add.
  void add(int32_t y, bool more_extreme_is_greater) {
    auto beyond = [&](int32_t a, int32_t b) { return more_extreme_is_greater ? a > b : a < b; };
    if (count == 0) {
      first = second = y;
    } else if (count == 1) {
      if (beyond(y, first)) {
        second = first;
        first = y;
      } else {
        second = y;
      }
    } else if (beyond(y, first)) {
      second = first;
      first = y;
    } else if (beyond(y, second)) {
      second = y;
    }
    ++count;
  }
};

}  // namespace

CentroidPoint* XYcord_in(std::ostream& console, CentroidPoint* result, int16_t last_index,
                         std::span<const int32_t> vertices, int16_t dimension, int16_t debug) {
  const int stride = dimension >= 2 ? dimension : 2;
  const auto available = static_cast<int32_t>(vertices.size() / static_cast<size_t>(stride));
  // last is clamped to the final whole vertex in the span. With no whole vertex, or a negative
  // last_index, last is below 0 and no loop runs.
  const int32_t last = std::min<int32_t>(last_index, available - 1);
  auto x = [&](int32_t i) { return vertices[static_cast<size_t>(i) * stride]; };
  auto y = [&](int32_t i) { return vertices[static_cast<size_t>(i) * stride + 1]; };

  int32_t xmin = 2147483647;
  int32_t ymin = 2147483647;
  int32_t xmax = -2147483647;
  int32_t ymax = -2147483647;
  for (int32_t i = 0; i <= last; ++i) {
    xmin = std::min(xmin, x(i));
    ymin = std::min(ymin, y(i));
    xmax = std::max(xmax, x(i));
    ymax = std::max(ymax, y(i));
    if (debug >= 1) {
      print(console, "\nrange %ld %ld %ld %ld", static_cast<long>(xmin), static_cast<long>(ymin),
            static_cast<long>(xmax), static_cast<long>(ymax));
    }
  }
  // halfway truncates each half, so halfway(3, 5) is 1 + 2 = 3. With no vertex read, the starting
  // bounds give cx = cy = 0.
  const int32_t cx = halfway(xmin, xmax);
  int32_t cy = halfway(ymin, ymax);
  int32_t no_crossing = 1;
  if (debug >= 1) {
    print(console, "\n#verts=%d", static_cast<int>(last_index));
    print(console, "\ncentroid= %d %d", static_cast<int>(cx), static_cast<int>(cy));
    for (int32_t i = 0; i < last; ++i) {
      print(console, "\n %d %ld %ld", static_cast<int>(i), static_cast<long>(x(i)), static_cast<long>(y(i)));
    }
  }

  Crossings above;
  Crossings below;
  // Edges join vertex f to vertex f+1 for f below last; no edge joins the last vertex back to
  // vertex 0.
  for (int32_t f = 0; f < last; ++f) {
    const int32_t x0 = x(f);
    const int32_t x1 = x(f + 1);
    int32_t crossing = 0;
    // An edge with its ends strictly on either side of cx crosses at an interpolated height. An
    // edge starting exactly on cx gives its start height. An edge ending on cx gives nothing,
    // leaving that vertex to the next edge, so an inner vertex on the line is counted once.
    if ((x0 < cx && cx < x1) || (x1 < cx && cx < x0)) {
      // The slope is divided in single precision, as the rest of the
      // toolkit's float slopes are.
      const float m =
          static_cast<float>(static_cast<int64_t>(y(f + 1)) - y(f)) / static_cast<float>(static_cast<int64_t>(x1) - x0);
      // The offset from x0 is taken in 64 bits. From (0,0) to (10,20) with cx 5, m is 2 and the
      // crossing is 5 * 2 + 0 = 10.
      crossing = format::truncate_to_int32(static_cast<double>(cx - static_cast<int64_t>(x0)) * m + y(f));
    } else if (cx == x0) {
      crossing = y(f);
    } else {
      continue;
    }
    // A crossing exactly at cy is in neither set and changes no count.
    if (crossing > cy) above.add(crossing, true);
    if (crossing < cy) below.add(crossing, false);
  }

  const int total = above.count + below.count;
  // An odd count above with an even total keeps the box centre, unless there is exactly one
  // crossing on each side: then cy moves to their midpoint, so 10 above and -4 below give 5 + -2 =
  // 3. no_crossing stays 1 only when no crossing was counted.
  if (total % 2 == 0 && above.count % 2 == 1) {
    no_crossing = 0;
    if (total == 2) cy = halfway(above.first, below.first);
  } else if (above.count >= 2) {
    cy = halfway(above.first, above.second);
    no_crossing = 0;
  } else if (below.count >= 2) {
    cy = halfway(below.first, below.second);
    no_crossing = 0;
  } else if (above.count == 1) {
    cy = halfway(above.first, cy);
    no_crossing = 0;
  } else if (below.count == 1) {
    cy = halfway(below.first, cy);
    no_crossing = 0;
  }
  *result = CentroidPoint{cx, cy, no_crossing};
  return result;
}

}  // namespace vornel::toolkit
