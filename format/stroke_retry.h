#pragma once
// The retry rule for stroking a B-spline curve. The stroke is a host
// request, so the rule takes the single stroke as a callable.
//
// A stroke that gives more than 1,022 vertices (the stroke buffer's share
// for one curve) or none is repeated with a coarser tolerance: a tolerance
// of 0 or below (the host's default -1.0 among them) first becomes 2.5, then
// it is multiplied by 1.25 before each new stroke while the count is still
// above 1,022 or 0 and the tolerance below 1,000,000. The tolerance grows by
// a fixed factor towards a fixed bound, so the tries always end.

#include <cstdint>
#include <functional>

namespace vornel::format {

inline constexpr std::int32_t kMaxStrokedVertices = 1022;
inline constexpr double kFirstRetryTolerance = 2.5;
inline constexpr double kRetryGrowth = 1.25;
inline constexpr double kLargestRetryTolerance = 1000000.0;

// Whether a stroke that gave `count` vertices is repeated (more than the
// buffer's share, or none).
constexpr bool needs_coarser_stroke(std::int32_t count) { return count > kMaxStrokedVertices || count == 0; }

// One stroke at `tolerance`: the number of vertices it gave.
using StrokeOnce = std::function<std::int32_t(double tolerance)>;
// Told the count that asks for the retry about to happen and the tolerance
// that retry grows from (2.5 for the first retry after a tolerance of 0 or
// below).
using BeforeRetry = std::function<void(std::int32_t count, double tolerance)>;

// Strokes at `tolerance` and again by the rule; returns the last count.
std::int32_t stroke_until_fits(const StrokeOnce& stroke, double tolerance, const BeforeRetry& before_retry = {});

}  // namespace vornel::format
