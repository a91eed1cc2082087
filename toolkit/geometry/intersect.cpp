/*
 * Intersects the lines through two segments and encodes where the point lies on each. Slopes come
 * from Dslope, with kVerticalSlope marking vertical lines. Parallel or nearly parallel lines fall
 * back to the midpoint of the closest endpoint pair, and all other lines to their crossing point,
 * rounded to integers.
 */
#include "toolkit/geometry/intersect.h"

#include <array>

#include "format/saturating.h"
#include "toolkit/console/console_print.h"
#include "toolkit/geometry/distance.h"
#include "toolkit/geometry/slope.h"

namespace vornel::toolkit {

namespace {

// The ratio must be within 0.1% of 1; e.g. 1.0005 passes and 1.002 does not. A zero denominator
// never counts as near.
bool nearly_equal_ratio(double numerator, double denominator) {
  if (denominator == 0.0) return false;
  const double ratio = numerator / denominator;
  return 0.999 < ratio && ratio < 1.001;
}

bool same_point(const int32_t* p, const int32_t* q) { return p[0] == q[0] && p[1] == q[1]; }

bool strictly_between(int32_t value, int32_t end1, int32_t end2) {
  return (end1 < value && value < end2) || (end2 < value && value < end1);
}

// 2 outside, 1 strictly inside (in both x and y), 0 at an endpoint.
int16_t relation_to_segment(const int32_t* point, const int32_t* p1, const int32_t* p2) {
  if (same_point(point, p1) || same_point(point, p2)) return 0;
  // The test is strict on both axes, so a point on a horizontal or vertical segment is never
  // inside and gets 2 unless it is an endpoint.
  if (strictly_between(point[0], p1[0], p2[0]) && strictly_between(point[1], p1[1], p2[1])) return 1;
  return 2;
}

void trace_result(std::ostream& console, int16_t debug, int16_t status, double tx, double ty, const int32_t* result) {
  if (debug == 0) return;
  print(console, "\nint_status=%d\nt.x=%lf t.y=%lf\ni.x=%ld i.y=%ld", status, tx, ty, static_cast<long>(result[0]),
        static_cast<long>(result[1]));
}

}  // namespace

void intersect(std::ostream& console, const int32_t* a1, const int32_t* a2, const int32_t* b1, const int32_t* b2,
               int32_t* result, int16_t* status, int16_t debug) {
  int16_t code = 0;
  const double m1 = Dslope(a1, a2);
  const double m2 = Dslope(b1, b2);
  if (debug != 0) print(console, "\nsl_1=%lf - sl_2=%lf", m1, m2);

  // An intercept is used only for a non-vertical line; a vertical line keeps 0 and is handled by
  // its x below.
  const double c1 = m1 != kVerticalSlope ? a1[1] - a1[0] * m1 : 0.0;
  const double c2 = m2 != kVerticalSlope ? b1[1] - b1[0] * m2 : 0.0;
  if (debug != 0) print(console, "\na_1=%lf - a_2=%lf", c1, c2);

  if (m1 == m2) {
    code = -1;
  } else if (m2 != 0.0 && nearly_equal_ratio(m1, m2)) {
    code = -2;
  }
  if (code < 0) {
    if (c1 == c2) {
      // E.g. exactly parallel lines with equal intercepts give -1 - 10 = -11, and nearly parallel,
      // nearly collinear lines give -22.
      code = static_cast<int16_t>(code - 10);
    } else if (nearly_equal_ratio(c1, c2)) {
      code = static_cast<int16_t>(code - 20);
    }
    // Parallel: join the closest pair of endpoints at their midpoint; a
    // later pair wins only when strictly closer.
    const std::array<std::array<const int32_t*, 2>, 4> pairs{{{a1, b1}, {a1, b2}, {a2, b1}, {a2, b2}}};
    auto closest = pairs[0];
    double shortest = distance(closest[0], closest[1], 2);
    for (size_t n = 1; n < pairs.size(); ++n) {
      const double d = distance(pairs[n][0], pairs[n][1], 2);
      if (d < shortest) {
        shortest = d;
        closest = pairs[n];
      }
    }
    // E.g. the closest endpoints (10,0) and (13,5) give the midpoint (11.5, 2.5) before rounding.
    const double tx = closest[0][0] / 2.0 + closest[1][0] / 2.0;
    const double ty = closest[0][1] / 2.0 + closest[1][1] / 2.0;
    result[0] = format::round_half_away(tx);
    result[1] = format::round_half_away(ty);
    *status = code;
    trace_result(console, debug, code, tx, ty, result);
    return;
  }

  // Intersect the lines, not the segments.
  double tx = 0.0;
  double ty = 0.0;
  if (m1 == kVerticalSlope) {
    tx = a1[0];
    ty = tx * m2 + c2;
  } else if (m2 == kVerticalSlope) {
    tx = b1[0];
    ty = tx * m1 + c1;
  } else {
    // This comes from m1*x + c1 = m2*x + c2; the slopes differ here, so the divisor is nonzero.
    tx = (c1 - c2) / (m2 - m1);
    ty = m1 * tx + c1;
  }
  result[0] = format::round_half_away(tx);
  result[1] = format::round_half_away(ty);

  // E.g. a point strictly inside segment 1 but beyond segment 2 gives 1 + 10*2 = 21.
  code = static_cast<int16_t>(relation_to_segment(result, a1, a2) + 10 * relation_to_segment(result, b1, b2));
  *status = code;
  trace_result(console, debug, code, tx, ty, result);
}

}  // namespace vornel::toolkit
