#include "format/stroke_retry.h"

namespace vornel::format {

std::int32_t stroke_until_fits(const StrokeOnce& stroke, double tolerance, const BeforeRetry& before_retry) {
  std::int32_t count = stroke(tolerance);
  // A tolerance that is not positive would never grow.
  if (needs_coarser_stroke(count) && tolerance <= 0.0) tolerance = kFirstRetryTolerance;
  while (needs_coarser_stroke(count) && tolerance < kLargestRetryTolerance) {
    if (before_retry) before_retry(count, tolerance);
    tolerance *= kRetryGrowth;
    count = stroke(tolerance);
  }
  return count;
}

}  // namespace vornel::format
