/*
 * Thins a chain by walking it from an anchor: each candidate end i is tested against every vertex
 * strictly between, and the first chord that fails keeps i-1 as the next anchor. The per-anchor
 * caches (from_anchor, AnchorView and StraightRun) grow by one vertex per step and restart
 * together whenever the anchor moves. A chord is accepted outright along a straight run, then by
 * chord-wide certain checks, and otherwise vertex by vertex with the exact tests. Kept vertices
 * are packed to the front at the end; weed_data and weed_data3d only adapt the long argument form
 * at stride 2 or 3.
 */
#include "toolkit/weed/weed_data.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "format/saturating.h"
#include "toolkit/console/console_print.h"
#include "toolkit/geometry/distance.h"
#include "toolkit/geometry/slope.h"
#include "toolkit/weed/anchor_view.h"
#include "toolkit/weed/bearing.h"
#include "toolkit/weed/certain_pass.h"
#include "toolkit/weed/chain_bounds.h"
#include "toolkit/weed/straight_run.h"

namespace vornel::toolkit {

namespace {

struct Tolerances {
  float distance;
  float length;
  float angle;
  // E.g. length -12.7 gives 12, so a vertex may go only while it is within 12 of a chord end.
  int32_t short_step;  // |truncate(length)|, used when length < 0
};

struct ZingerReport {
  std::ostream& console;
  const ZingerFlags& flags;
  int16_t debug;
};

// One chain being weeded: vertex access by index for either stride.
class Chain {
 public:
  Chain(std::span<int32_t> vertices, int stride) : vertices_(vertices), stride_(stride) {}

  const int32_t* at(int32_t index) const { return &vertices_[static_cast<size_t>(index) * stride_]; }
  std::span<const int32_t> vertex(int32_t index) const { return {at(index), static_cast<size_t>(stride_)}; }
  double plan_distance(int32_t a, int32_t b) const { return distance(at(a), at(b), 2); }
  double bearing_from_to(int32_t from, int32_t to) const {
    // Bearing of the vector v[from] - v[to].
    return bearing(static_cast<int64_t>(at(from)[0]) - at(to)[0], static_cast<int64_t>(at(from)[1]) - at(to)[1]);
  }
  // Copies all stride values, so a stride-3 chain's elevation moves with its vertex even though
  // every test reads only x and y.
  void move(int32_t from, int32_t to) {
    for (int c = 0; c < stride_; ++c) {
      vertices_[static_cast<size_t>(to) * stride_ + c] = vertices_[static_cast<size_t>(from) * stride_ + c];
    }
  }

 private:
  std::span<int32_t> vertices_;
  int stride_;
};

// Inclusive box of a and b in either order; e.g. a (0,0) and b (10,-5) accept (3,-2) and reject
// (3,1).
bool in_box(const int32_t* p, const int32_t* a, const int32_t* b) {
  for (int c = 0; c < 2; ++c) {
    const int32_t lo = a[c] < b[c] ? a[c] : b[c];
    const int32_t hi = a[c] < b[c] ? b[c] : a[c];
    if (p[c] < lo || p[c] > hi) return false;
  }
  return true;
}

// Values of an intermediate vertex k seen from the anchor w; they hold for
// every chord end i while the anchor stays.
struct FromAnchor {
  double slope;     // Dslope(v[w], v[k])
  double bearing;   // bearing of v[w] - v[k]
  double distance;  // plan distance v[k]-v[w]
};

// Values of the chord v[w]-v[i] shared by every intermediate k.
struct Chord {
  double slope;    // Dslope(v[w], v[i])
  double bearing;  // bearing of v[w] - v[i]
  double length;   // plan distance v[w]-v[i]
};

// Offset test: does v[k] lie close enough to the chord v[w]-v[i]?
bool offset_passes(const Chain& chain, int32_t w, int32_t k, int32_t i, const FromAnchor& from, const Chord& chord,
                   double tolerance) {
  const double m1 = from.slope;
  const double m2 = chord.slope;
  // Equal slopes from v[w] pass at once, before any foot is computed.
  if (m1 == m2) return true;

  const int32_t* vw = chain.at(w);
  const int32_t* vk = chain.at(k);
  int32_t foot[2];
  // The foot of the perpendicular from v[k] is taken directly for horizontal and kVerticalSlope
  // chords, which also avoids dividing by m2 below.
  if (m2 == 0.0) {
    foot[0] = vk[0];
    foot[1] = vw[1];
  } else if (m2 == kVerticalSlope) {
    foot[0] = vw[0];
    foot[1] = vk[1];
  } else {
    // The chord line y = m2*x + b1 meets the perpendicular y = -x/m2 + b2 at fx; e.g. a chord
    // through (0,0) with m2 = 1 and v[k] at (2,0) give b2 = 2, fx = 1 and a foot at (1,1).
    const double b1 = vw[1] - m2 * vw[0];
    const double b2 = vk[1] + vk[0] / m2;
    const double fx = (b2 - b1) / (m2 + 1.0 / m2);
    foot[0] = format::round_half_away(fx);
    foot[1] = format::round_half_away(m2 * fx + b1);
  }
  // A foot outside the chord's box means v[k] projects past an end, which rejects the chord
  // whatever its offset.
  if (!in_box(foot, vw, chain.at(i))) return false;
  if (distance(vk, foot, 2) <= tolerance) return true;
  // When the rounded-foot distance is too large, the vertex still passes if the slope difference
  // times the chord length is within the tolerance, or if v[k] lies within the tolerance of either
  // chord end.
  return std::fabs(m2 - m1) * chord.length <= tolerance || from.distance <= tolerance ||
         chain.plan_distance(k, i) <= tolerance;
}

bool length_passes(const Chain& chain, int32_t k, int32_t i, const FromAnchor& from, const Chord& chord,
                   const Tolerances& tol) {
  // A positive value caps the chord itself, the same for every k; a negative one lets v[k] go only
  // within short_step of the anchor or of v[i]; zero sets no limit.
  if (tol.length > 0.0f) return chord.length <= tol.length;
  if (tol.length < 0.0f) return !(from.distance > tol.short_step && chain.plan_distance(k, i) > tol.short_step);
  return true;
}

// a1 (the bearing of v[w] - v[k]) and a3 (the bearing of v[k] - v[i]) must each differ from the
// chord bearing a2 by at most the tolerance.
bool angle_passes(double a1, double a2, double a3, float tolerance) {
  return !(std::fabs(a1 - a2) > tolerance || std::fabs(a3 - a2) > tolerance);
}

// Zinger mode: flags v[k] when the line turns back on itself there.
void check_zinger(const Chain& chain, int32_t k, double a1, double a3, float tolerance, const ZingerReport& report) {
  // A turn within |tolerance| of 180 degrees means the line doubles back here; e.g. a tolerance of
  // -5 flags a turn of 177 but not one of 170.
  const double limit = std::fabs(tolerance);
  const double turn = std::fabs(a1 - a3);
  if (!(180.0 - limit < turn && turn < 180.0 + limit)) return;

  const ZingerFlags& flags = report.flags;
  ++flags.count;
  if (report.debug >= 1) {
    const int32_t* vk = chain.at(k);
    const double factor = flags.unit_factor != 0.0 ? flags.unit_factor : 1.0;
    print(report.console, "\nZinger at %lf,%lf", (vk[0] - flags.global_origin[0]) / factor,
          (vk[1] - flags.global_origin[1]) / factor);
  }
  if (flags.placer == nullptr) return;
  // The full stride is passed, so a stride-3 flag gets the elevation too; a non-zero status is
  // only printed, and weeding goes on.
  const int16_t status = flags.placer->place_zinger_flag(chain.vertex(k), flags.level, flags.size);
  if (status != 0) print(report.console, "\nError %d placing ELLIPSE\n", status);
}

// Whether every intermediate vertex k of the chord v[anchor]-v[i] passes:
// decided for the whole chord at once where the quick checks allow,
// otherwise vertex by vertex.
bool chord_holds_everywhere(const Chain& chain, int32_t anchor, int32_t i, const Chord& chord, const Tolerances& tol,
                            const std::vector<FromAnchor>& from_anchor, const AnchorView& view, bool chord_wide,
                            const ZingerReport& report) {
  const OffsetCertainty offset_sure(chain.at(anchor), chain.at(i), chord.slope, tol.distance);
  const BearingCone bearing_sure(chord.bearing, tol.angle);
  if (chord_wide) {
    // Some intermediate vertex failing the first half of the angle test
    // rejects the chord.
    if (tol.angle > 0.0f && view.bearing_strays(chord.bearing, tol.angle)) return false;
    const auto dx = view.dx(anchor + 1, i);
    const auto dy = view.dy(anchor + 1, i);
    const double end_dx = static_cast<double>(chain.at(i)[0]) - chain.at(anchor)[0];
    const double end_dy = static_cast<double>(chain.at(i)[1]) - chain.at(anchor)[1];
    // A disabled test counts as passed. When both certain checks hold, only the chord length is
    // left to test, and it is the same for every k. A certain check that fails rejects nothing;
    // the vertices are then tested one by one.
    if ((tol.distance <= 0.0f || offset_sure.passes_all(dx, dy, view.largest_coordinate())) &&
        (tol.angle <= 0.0f || bearing_sure.contains_all(dx, dy, end_dx, end_dy))) {
      return !(tol.length > 0.0f && chord.length > tol.length);
    }
  }
  for (int32_t k = anchor + 1; k < i; ++k) {
    const FromAnchor& from = from_anchor[static_cast<size_t>(k)];
    bool passes = true;
    if (tol.distance > 0.0f) {
      // Cheapest first: equal slopes, then the certain margin, then the exact foot test.
      passes = from.slope == chord.slope || offset_sure.passes(chain.at(k)) ||
               offset_passes(chain, anchor, k, i, from, chord, tol.distance);
    }
    if (passes) passes = length_passes(chain, k, i, from, chord, tol);
    if (passes && tol.angle > 0.0f) {
      // The first half stays exact; the cone may settle the second half, and when it is unsure,
      // angle_passes rechecks both halves exactly.
      passes = std::fabs(from.bearing - chord.bearing) <= tol.angle &&
               (bearing_sure.contains(static_cast<int64_t>(chain.at(k)[0]) - chain.at(i)[0],
                                      static_cast<int64_t>(chain.at(k)[1]) - chain.at(i)[1]) ||
                angle_passes(from.bearing, chord.bearing, chain.bearing_from_to(k, i), tol.angle));
    }
    // Zinger mode rejects each chord at its first intermediate, so every vertex is kept and each
    // intermediate is checked once, as anchor+1.
    if (tol.angle < 0.0f) {
      check_zinger(chain, k, from.bearing, chain.bearing_from_to(k, i), tol.angle, report);
      passes = false;
    }
    if (!passes) return false;
  }
  return true;
}

// Bearings of exactly parallel vectors differ by rounding only, far below
// this; above it a straight run passes the angle test without evaluation.
constexpr float kSmallestShortcutAngle = 1e-6f;

}  // namespace

WeedResult weed_chain(std::ostream& console, const WeedChain& weeded, const WeedTolerances& tolerances,
                      const WeedCounts& counts, const ZingerFlags& zingers, int16_t debug) {
  const std::span<int32_t> vertices = weeded.vertices;
  const int stride = weeded.stride;
  const float distance_tol = tolerances.distance;
  const float length_tol = tolerances.length;
  const ZingerReport report{console, zingers, debug};
  const int32_t last = weeded.last_index;
  if (last < 0) return weed_done;
  const int64_t count = static_cast<int64_t>(last) + 1;
  if (count > kWeedMaxVertices) {
    print(console, "\nChain of %ld vertices exceeds the weeding limit of %ld vertices - left unweeded\n",
          static_cast<long>(count), static_cast<long>(kWeedMaxVertices));
    return weed_chain_too_long;
  }
  if (!chain_within_array(console, last, vertices, stride, "Weeding")) return weed_bad_argument;

  counts.vertices_in += static_cast<int32_t>(count);
  // Written through the caller's reference, so the default persists into later calls; tol below
  // reads the updated value.
  if (distance_tol == 0.0f && length_tol == 0.0f && tolerances.angle == 0.0f) tolerances.angle = 0.005f;
  if (debug >= 1) {
    print(console, "\n#verts = %d - %d\ndTol=%f\naTol=%f\nlTol=%f", static_cast<int>(count), static_cast<int>(last),
          static_cast<double>(distance_tol), static_cast<double>(tolerances.angle), static_cast<double>(length_tol));
  }
  if (last <= 1) {
    // Nothing between the ends to remove.
    counts.vertices_out += static_cast<int32_t>(count);
    return weed_done;
  }

  const Tolerances tol{distance_tol, length_tol, tolerances.angle, std::abs(format::truncate_to_int32(length_tol))};
  Chain chain(vertices, stride);
  // Both ends are always kept; an intermediate is marked only when it becomes an anchor.
  std::vector<bool> keep(static_cast<size_t>(count), false);
  keep.front() = true;
  keep.back() = true;
  // Indexed by absolute vertex number; entry k is written when k joins the current anchor's
  // intermediates and is read only while that anchor lasts.
  std::vector<FromAnchor> from_anchor(static_cast<size_t>(count));
  AnchorView view(static_cast<size_t>(count));
  // A straight run passes the offset and angle tests, but an angle tolerance below
  // kSmallestShortcutAngle may be finer than the rounding of parallel bearings, and the zinger and
  // short-step modes judge each vertex separately.
  const bool straight_runs_pass =
      tol.angle >= 0.0f && (tol.angle == 0.0f || tol.angle >= kSmallestShortcutAngle) && tol.length >= 0.0f;
  // Chord-wide decisions need every test to be the same for all k but the
  // offset and angle ones; the short-step test is not, zinger mode tests
  // each vertex for flags.
  const bool chord_wide = tol.angle >= 0.0f && tol.length >= 0.0f;

  int32_t anchor = 0;
  StraightRun run;
  run.restart(anchor, chain.at(anchor));
  view.restart(chain.at(anchor));
  // A chord needs at least one intermediate, so i starts at 2; e.g. if chord 0-3 fails, vertex 2
  // is kept and the next chord tested is 2-4.
  for (int32_t i = 2; i <= last; ++i) {
    // Vertex i-1 joins the intermediates of the current anchor.
    const FromAnchor joining{Dslope(chain.at(anchor), chain.at(i - 1)), chain.bearing_from_to(anchor, i - 1),
                             chain.plan_distance(i - 1, anchor)};
    from_anchor[static_cast<size_t>(i - 1)] = joining;
    view.add(i - 1, chain.at(i - 1), joining.bearing);
    const Chord chord{Dslope(chain.at(anchor), chain.at(i)), chain.bearing_from_to(anchor, i),
                      chain.plan_distance(anchor, i)};
    // extend_to accepts indices already in the run, so while the anchor stays only i is new; right
    // after a restart, both i-1 and i are new.
    const bool straight =
        run.extend_to(i - 1, chain.at(i - 1), chain.at(i - 2)) && run.extend_to(i, chain.at(i), chain.at(i - 1));

    // Only the chord length can reject a chord along a straight run.
    const bool chord_holds =
        straight && straight_runs_pass
            ? !(tol.length > 0.0f && chord.length > tol.length)
            : chord_holds_everywhere(chain, anchor, i, chord, tol, from_anchor, view, chord_wide, report);
    // The last chord that held ended at i-1, so i-1 is kept and becomes the anchor, and every
    // per-anchor cache restarts with it.
    if (!chord_holds) {
      keep[static_cast<size_t>(i - 1)] = true;
      anchor = i - 1;
      run.restart(anchor, chain.at(anchor));
      view.restart(chain.at(anchor));
    }
  }

  int32_t kept = 0;
  for (int32_t n = 0; n <= last; ++n) {
    // kept never exceeds n, so compacting forward never overwrites a vertex still to be read.
    if (keep[static_cast<size_t>(n)]) chain.move(n, kept++);
  }
  weeded.last_index = kept - 1;
  counts.vertices_out += kept;
  if (debug >= 1) print(console, "\n weeded line - # of verts  = %d", static_cast<int>(kept));
  return weed_done;
}

namespace {

// The long form's arguments as weed_chain's structs.
WeedResult weed_stride(std::ostream& console, std::span<int32_t> vertices, int stride, int32_t* last_index,
                       float distance_tol, float length_tol, float* angle_tol, int16_t debug, int32_t* vertices_in,
                       int32_t* vertices_out, int16_t flag_level, double flag_size, int32_t* zinger_count,
                       double unit_factor, const double* global_origin, ZingerFlagPlacer* flag_placer) {
  const std::span<const double> origin =
      global_origin != nullptr ? std::span<const double>(global_origin, 2) : std::span<const double>();
  // The structs refer to the caller's last index, angle tolerance and counters, so weed_chain's
  // updates reach the pointers given here.
  return weed_chain(console, WeedChain{vertices, *last_index, stride},
                    WeedTolerances{distance_tol, length_tol, *angle_tol}, WeedCounts{*vertices_in, *vertices_out},
                    ZingerFlags{flag_level, flag_size, *zinger_count, unit_factor, origin, flag_placer}, debug);
}

}  // namespace

WeedResult weed_data(std::ostream& console, std::span<int32_t> vertices, int32_t* last_index, float distance_tol,
                     float length_tol, float* angle_tol, int16_t debug, int32_t* vertices_in, int32_t* vertices_out,
                     int16_t flag_level, double flag_size, int32_t* zinger_count, double unit_factor,
                     const double* global_origin, ZingerFlagPlacer* flag_placer) {
  return weed_stride(console, vertices, 2, last_index, distance_tol, length_tol, angle_tol, debug, vertices_in,
                     vertices_out, flag_level, flag_size, zinger_count, unit_factor, global_origin, flag_placer);
}

WeedResult weed_data3d(std::ostream& console, std::span<int32_t> vertices, int32_t* last_index, float distance_tol,
                       float length_tol, float* angle_tol, int16_t debug, int32_t* vertices_in, int32_t* vertices_out,
                       int16_t flag_level, double flag_size, int32_t* zinger_count, double unit_factor,
                       const double* global_origin, ZingerFlagPlacer* flag_placer) {
  return weed_stride(console, vertices, 3, last_index, distance_tol, length_tol, angle_tol, debug, vertices_in,
                     vertices_out, flag_level, flag_size, zinger_count, unit_factor, global_origin, flag_placer);
}

}  // namespace vornel::toolkit
