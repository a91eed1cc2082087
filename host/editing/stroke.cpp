/*
 * Turns memory-form element records into UOR vertex lists that stay within a chord tolerance. Arcs
 * and ellipses are sampled at equal angle steps sized from the tolerance, curves are cut into
 * cubic pieces through their stored points, and B-spline curves are first gathered from a header
 * and its pole, knot and weight records, then evaluated span by span. Curve and B-spline pieces go
 * through stroke_piece, which doubles the number of equal chords until the sampled error fits.
 * Every computed point is rounded and clamped by Box::clamp; lines, line strings and shapes give
 * back their stored vertices.
 */
#include "host/editing/stroke.h"

#include "format/element_vertices.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "host/editing/rotation.h"
#include "protocol/status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vornel::host::editing {

using format::Dimension;

namespace {

// Coordinates are kept in doubles while a curve is evaluated and only rounded back to UOR at the
// end, in rounded().
struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// llround rounds halves away from zero (2.5 gives 3, -2.5 gives -3), and each coordinate is then
// clamped to the range Box allows.
Point rounded(Vec v) {
  return {Box::clamp(std::llround(v.x)), Box::clamp(std::llround(v.y)), Box::clamp(std::llround(v.z))};
}

// Gives 0 when the eight bytes would run past the record, so a short record yields zeros rather
// than a read out of bounds.
double read_double(std::span<const std::uint8_t> m, std::size_t offset) {
  double v = 0;
  if (offset + 8 <= m.size()) std::memcpy(&v, m.data() + offset, 8);
  return v;
}
// Same bound check as read_double: 0 when the long would run past the record.
std::int32_t read_long(std::span<const std::uint8_t> m, std::size_t offset) {
  return offset + 4 <= m.size() ? static_cast<std::int32_t>(format::get_long(m.data(), offset)) : 0;
}
std::uint16_t read_word(std::span<const std::uint8_t> m, std::size_t offset) {
  return offset + 2 <= m.size() ? format::get_word(m.data(), offset) : 0;
}

// Sweep angles are stored sign and magnitude.
std::int32_t sign_magnitude(std::int32_t stored) {
  // For example a stored 0x8000005A gives -90, while values without the top bit pass through
  // unchanged.
  const auto u = static_cast<std::uint32_t>(stored);
  return (u & 0x80000000U) != 0 ? -static_cast<std::int32_t>(u & 0x7FFFFFFFU) : stored;
}

// Copies the stored vertices that format::counted_vertices finds for this dimension into Points,
// in stored order.
std::vector<Point> record_vertices(std::span<const std::uint8_t> m, Dimension dimension) {
  const format::StoredVertices stored = format::counted_vertices(format::ElementView(m), dimension);
  std::vector<Point> out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const format::Vertex v = stored[i];
    out.push_back({v.x, v.y, v.z});
  }
  return out;
}

// Cuts [t0, t1] of `f` into equal pieces, doubling their number until the
// middle of every chord lies within `tolerance` of the curve there.
template <class F>
int stroke_piece(F&& f, double t0, double t1, double tolerance, std::vector<Point>& out, bool first) {
  // Starts with one piece; each round resamples all pieces + 1 points, so one piece gives 2
  // samples, two give 3, and so on.
  std::size_t pieces = 1;
  std::vector<Vec> samples;
  for (;;) {
    samples.clear();
    for (std::size_t i = 0; i <= pieces; ++i)
      samples.push_back(f(t0 + (t1 - t0) * static_cast<double>(i) / static_cast<double>(pieces)));
    double worst = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
      const double tm = t0 + (t1 - t0) * (static_cast<double>(i) + 0.5) / static_cast<double>(pieces);
      const Vec mid = 0.5 * (samples[i] + samples[i + 1]);
      // A chord's worst distance is near its middle for the smooth curves here;
      // the quarter points guard against S-shaped pieces.
      const double tq = t0 + (t1 - t0) * (static_cast<double>(i) + 0.25) / static_cast<double>(pieces);
      const double tr = t0 + (t1 - t0) * (static_cast<double>(i) + 0.75) / static_cast<double>(pieces);
      const Vec q = 0.75 * samples[i] + 0.25 * samples[i + 1];
      const Vec r = 0.25 * samples[i] + 0.75 * samples[i + 1];
      worst = std::max({worst, length(f(tm) - mid), length(f(tq) - q), length(f(tr) - r)});
    }
    // The 4096 cap bounds the work at 4097 samples per span; past it the tolerance may not be met.
    if (worst <= tolerance || pieces >= 4096) break;
    pieces *= 2;
  }
  // Every call after the first skips sample 0, which equals the previous span's last sample, so
  // shared end points appear once. Once out reaches kMaxStrokeVertices the call stops with
  // kBufferTooLarge, leaving out partly filled.
  for (std::size_t i = first ? 0 : 1; i < samples.size(); ++i) {
    if (out.size() >= kMaxStrokeVertices) return protocol::kBufferTooLarge;
    out.push_back(rounded(samples[i]));
  }
  return 0;
}

StrokeResult stroke_conic(std::span<const std::uint8_t> m, double tolerance, Dimension dimension) {
  // An arc stores its start and sweep at bytes 40 and 44, so its axes begin at 48; an ellipse's
  // begin at 40.
  const bool arc = format::element_type(read_word(m, 0)) == format::element::arc;
  const std::size_t base = arc ? 48 : 40;
  const double a = read_double(m, base), b = read_double(m, base + 8);
  std::array<double, 9> r{};
  Vec origin;
  if (dimension == Dimension::three) {
    r = quaternion_to_matrix(
        {read_long(m, base + 16), read_long(m, base + 20), read_long(m, base + 24), read_long(m, base + 28)});
    origin = {read_double(m, base + 32), read_double(m, base + 40), read_double(m, base + 48)};
  } else {
    r = z_rotation(angle_degrees(read_long(m, base + 16)));
    origin = {read_double(m, base + 24), read_double(m, base + 32), 0};
  }
  // Non-finite values and axes beyond 1e12 are refused before any trigonometry.
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
      !std::isfinite(origin.z) || std::abs(a) > 1e12 || std::abs(b) > 1e12)
    return {protocol::kInvalidElement, {}};
  // An ellipse is a full turn from 0 degrees; an arc whose stored sweep is 0 is a full circle too.
  double start = 0, sweep = 360;
  if (arc) {
    start = angle_degrees(read_long(m, 40));
    const std::int32_t stored = sign_magnitude(read_long(m, 44));
    sweep = stored == 0 ? 360 : angle_degrees(stored);
  }
  const double radius = std::max(std::abs(a), std::abs(b));
  const double tol = effective_tolerance(tolerance, radius);
  // The point (a cos t, b sin t) in the ellipse's own plane is turned by r[0], r[1], r[3], r[4],
  // r[6] and r[7] (the first two columns of the matrix read row by row) and moved to the origin.
  auto at = [&](double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    const double lx = a * std::cos(t), ly = b * std::sin(t);
    return Vec{origin.x + r[0] * lx + r[1] * ly, origin.y + r[3] * lx + r[4] * ly, origin.z + r[6] * lx + r[7] * ly};
  };
  // Chords of a circle of the larger radius bound the error of the ellipse.
  const double step = tol < radius ? 2 * std::acos(1 - tol / radius) * 180 / std::numbers::pi : 90.0;
  // For radius 1000 and tolerance 1 the step is 2 acos(0.999), about 5.12 degrees, so a full turn
  // takes ceil(70.2) = 71 pieces; a tolerance at or above the radius gives 90-degree steps.
  // Ellipses take at least 4 pieces, arcs at least 1.
  const std::size_t pieces =
      std::max<std::size_t>(arc ? 1 : 4, static_cast<std::size_t>(std::ceil(std::abs(sweep) / step)));
  // The vertex count is checked before any vertex is made.
  if (pieces + 1 > kMaxStrokeVertices) return {protocol::kBufferTooLarge, {}};
  StrokeResult result;
  for (std::size_t i = 0; i <= pieces; ++i)
    result.vertices.push_back(rounded(at(start + sweep * static_cast<double>(i) / static_cast<double>(pieces))));
  // A closed figure ends on exactly its first vertex, since rounding the sample at start + 360 can
  // land on a different UOR.
  if (!arc || std::abs(sweep) >= 360) result.vertices.back() = result.vertices.front();
  return result;
}

StrokeResult stroke_curve(std::span<const std::uint8_t> m, double tolerance, Dimension dimension) {
  const std::vector<Point> stored = record_vertices(m, dimension);
  // With fewer than five stored points there is no span to interpolate, and the stored points come
  // back as they are, with status 0.
  if (stored.size() < 5) return {0, stored};
  std::vector<Vec> p;
  for (const Point& q : stored) p.push_back({double(q.x), double(q.y), double(q.z)});
  Box box;
  for (const Point& q : stored) box.add(q);
  // The diagonal of the points' bounding box is the size from which a default tolerance is taken.
  const double size =
      std::hypot(double(box.high[0] - box.low[0]), double(box.high[1] - box.low[1]), double(box.high[2] - box.low[2]));
  const double tol = effective_tolerance(tolerance, size);
  StrokeResult result;
  // Through the stored points from the third to the third-last; the two at
  // each end only steer the ends.
  for (std::size_t i = 2; i + 3 < p.size(); ++i) {
    const Vec p0 = p[i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2];
    // This cubic gives p1 at t = 0 and p2 at t = 1, with slopes (p2 - p0) / 2 and (p3 - p1) / 2 at
    // those ends, so neighbouring spans meet smoothly.
    auto f = [&](double t) {
      const double t2 = t * t, t3 = t2 * t;
      return 0.5 * ((2 * p1) + t * (p2 - p0) + t2 * ((2 * p0) - (5 * p1) + (4 * p2) - p3) +
                    t3 * ((3 * p1) - p0 - (3 * p2) + p3));
    };
    // Only the first span emits its start point; a failing span drops all vertices.
    if (int s = stroke_piece(f, 0, 1, tol, result.vertices, i == 2); s != 0) return {s, {}};
  }
  return result;
}

// The curve as read from its records; weights stay empty for a non-rational curve, and knots hold
// only the interior values.
struct Bspline {
  int order = 2;
  bool closed = false;
  std::vector<Vec> poles;
  std::vector<double> weights;
  std::vector<double> knots;  // interior, as stored
};

// De Boor evaluation in homogeneous coordinates.
class BsplineCurve {
 public:
  // Weights default to 1.0 for every pole. A closed curve gets its first order - 1 poles appended
  // and knots 0, 1, 2, and so on, two per ... one per index up to poles + order. An open curve is
  // clamped: order zeros, the interior knots, order ones, for poles + order knots in all. For 4
  // poles of order 3 there is 1 interior knot, giving 0 0 0 0.5 1 1 1; stored knots are used only
  // when their count is poles - order, otherwise they are spaced evenly, i / (interior + 1).
  explicit BsplineCurve(const Bspline& s) : k_(s.order) {
    poles_ = s.poles;
    weights_ = s.weights.empty() ? std::vector<double>(poles_.size(), 1.0) : s.weights;
    const std::size_t n = poles_.size();
    if (s.closed) {
      // Periodic: the first order - 1 poles come again at the end, uniform knots.
      for (int i = 0; i < k_ - 1; ++i) {
        poles_.push_back(poles_[static_cast<std::size_t>(i) % n]);
        weights_.push_back(weights_[static_cast<std::size_t>(i) % n]);
      }
      for (std::size_t i = 0; i < poles_.size() + static_cast<std::size_t>(k_); ++i) knots_.push_back(double(i));
    } else {
      const std::size_t interior = n - static_cast<std::size_t>(k_);
      knots_.assign(static_cast<std::size_t>(k_), 0.0);
      for (std::size_t i = 1; i <= interior; ++i)
        knots_.push_back(s.knots.size() == interior ? s.knots[i - 1] : double(i) / double(interior + 1));
      knots_.insert(knots_.end(), static_cast<std::size_t>(k_), 1.0);
    }
  }
  // The domain runs from knot order - 1 to knot n, n being the pole count after any closing
  // copies.
  double first() const { return knots_[static_cast<std::size_t>(k_ - 1)]; }
  double last() const { return knots_[poles_.size()]; }
  // Distinct knot values inside the domain, in order.
  std::vector<double> breaks() const {
    std::vector<double> out;
    for (std::size_t i = static_cast<std::size_t>(k_ - 1); i <= poles_.size(); ++i)
      if (out.empty() || knots_[i] > out.back()) out.push_back(knots_[i]);
    return out;
  }
  // Picks the span whose knot interval holds u, never past the last pole, then blends the order
  // poles of that span, each multiplied by its weight, in order - 1 triangular passes.
  Vec operator()(double u) const {
    const std::size_t n = poles_.size();
    std::size_t span = static_cast<std::size_t>(k_ - 1);
    while (span + 1 < n && u >= knots_[span + 1]) ++span;
    const std::size_t kk = static_cast<std::size_t>(k_);
    std::array<Vec, 16> d;
    std::array<double, 16> w;
    for (std::size_t j = 0; j < kk; ++j) {
      const std::size_t i = span + 1 - kk + j;
      w[j] = weights_[i];
      d[j] = w[j] * poles_[i];
    }
    for (std::size_t r = 1; r < kk; ++r) {
      for (std::size_t j = kk - 1; j >= r; --j) {
        const std::size_t i = span + 1 - kk + j;
        const double denom = knots_[i + kk - r] - knots_[i];
        // Repeated knots give a zero interval; alpha is then taken as 0 instead of dividing by
        // zero.
        const double alpha = denom > 0 ? (u - knots_[i]) / denom : 0;
        d[j] = (1 - alpha) * d[j - 1] + alpha * d[j];
        w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
      }
    }
    // The blended point is divided by the blended weight to leave homogeneous coordinates; a zero
    // weight leaves it undivided.
    const double wk = w[kk - 1];
    return wk != 0 ? (1 / wk) * d[kk - 1] : d[kk - 1];
  }

 private:
  int k_;
  std::vector<Vec> poles_;
  std::vector<double> weights_;
  std::vector<double> knots_;
};

}  // namespace

// A tolerance that is finite and positive is used as given; otherwise an element 5000 UOR across
// gets 5, and one 200 across gets the floor of 1.
double effective_tolerance(double tolerance, double element_size) {
  if (std::isfinite(tolerance) && tolerance > 0) return tolerance;
  return std::max(1.0, element_size / 1000);
}

// 40 bytes are required, the size of the element header, before the type word is trusted.
StrokeResult stroke_element(std::span<const std::uint8_t> memory, double tolerance, Dimension dimension) {
  if (memory.size() < 40) return {protocol::kInvalidElement, {}};
  switch (format::element_type(read_word(memory, 0))) {
    case format::element::arc:
    case format::element::ellipse:
      return stroke_conic(memory, tolerance, dimension);
    case format::element::curve:
      return stroke_curve(memory, tolerance, dimension);
    case format::element::line:
    case format::element::line_string:
    case format::element::shape:
      return {0, record_vertices(memory, dimension)};
    default:
      return {protocol::kInvalidElement, {}};
  }
}

StrokeResult stroke_bspline(std::span<const std::span<const std::uint8_t>> parts, double tolerance,
                            Dimension dimension) {
  // The header needs 52 bytes, enough for the flags byte at 44 and the pole and knot counts at 46
  // and 48.
  if (parts.empty() || parts[0].size() < 52 ||
      format::element_type(read_word(parts[0], 0)) != format::element::bspline_curve)
    return {protocol::kInvalidElement, {}};
  const std::span<const std::uint8_t> head = parts[0];
  Bspline s;
  const std::uint8_t flags = head[44];
  // Low four bits hold order - 2, bit 0x80 marks a closed curve, bit 0x40 a rational one.
  s.order = (flags & 0x0F) + 2;
  s.closed = (flags & 0x80) != 0;
  const bool rational = (flags & 0x40) != 0;
  const std::size_t pole_count = read_word(head, 46);
  const std::size_t knot_count = read_word(head, 48);
  // Component records may come in any order; pole records are appended in the order given, and
  // records of other types are ignored.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto part = parts[i];
    const int type = format::element_type(read_word(part, 0));
    if (type == format::element::bspline_pole) {
      for (const Point& p : record_vertices(part, dimension))
        s.poles.push_back({double(p.x), double(p.y), double(p.z)});
    } else if (type == format::element::bspline_knot || type == format::element::bspline_weight) {
      const std::size_t count = type == format::element::bspline_knot ? knot_count : pole_count;
      std::vector<double>& values = type == format::element::bspline_knot ? s.knots : s.weights;
      // Knots and weights are longs from byte 40, divided by kUnitFraction; reading stops at the
      // header's count or the record's end, whichever comes first.
      for (std::size_t k = 0; k < count && 40 + 4 * k + 4 <= part.size(); ++k)
        values.push_back(read_long(part, 40 + 4 * k) / kUnitFraction);
    }
  }
  // The poles must match the header's count, reach at least the order and number no more than 101.
  if (s.poles.size() != pole_count || s.poles.size() < static_cast<std::size_t>(s.order) || s.poles.size() > 101)
    return {protocol::kInvalidElement, {}};
  // Weights that do not apply, or do not cover every pole, are dropped, and the curve is evaluated
  // as if every weight were 1.
  if (!rational || s.weights.size() != s.poles.size()) s.weights.clear();
  // !(w > 0) also refuses NaN weights.
  for (double w : s.weights)
    if (!(w > 0)) return {protocol::kInvalidElement, {}};
  // Knots must not decrease; equal neighbours are allowed.
  for (std::size_t i = 1; i < s.knots.size(); ++i)
    if (s.knots[i] < s.knots[i - 1]) return {protocol::kInvalidElement, {}};

  Box box;
  for (const Vec& p : s.poles) box.add(std::llround(p.x), std::llround(p.y), std::llround(p.z));
  const double size =
      std::hypot(double(box.high[0] - box.low[0]), double(box.high[1] - box.low[1]), double(box.high[2] - box.low[2]));
  const double tol = effective_tolerance(tolerance, size);
  const BsplineCurve curve(s);
  const std::vector<double> breaks = curve.breaks();
  StrokeResult result;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    // The last parameter belongs to the span before it.
    const double t1 = breaks[i + 1];
    // The parameter is held just below t1, since operator() would otherwise move to the next span
    // at t1 itself.
    auto f = [&](double u) { return curve(std::min(u, std::nextafter(t1, breaks[i]))); };
    if (int st = stroke_piece(f, breaks[i], t1, tol, result.vertices, i == 0); st != 0) return {st, {}};
  }
  // When the knots give no span, the curve is stood in by its first pole alone.
  if (result.vertices.empty()) result.vertices.push_back(rounded(s.poles.front()));
  return result;
}

}  // namespace vornel::host::editing
