// The retry rule of B-spline strokes, with a scripted stroke in place of the
// host's: the rule is what is under test here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "format/stroke_retry.h"

namespace vornel::format {
namespace {

struct StrokeScript {
  std::vector<double> tolerances;  // every tolerance the stroke was called with
  std::size_t vertices_from = 0;   // from this call on the stroke gives `good` vertices
  std::int32_t first = 0;          // vertices of the calls before
  std::int32_t good = 5;

  std::int32_t stroke(double tolerance) {
    tolerances.push_back(tolerance);
    return tolerances.size() > vertices_from ? good : first;
  }
};

struct Retry {
  std::int32_t count;
  double tolerance;
  bool operator==(const Retry&) const = default;
};

std::int32_t run(StrokeScript& script, double tolerance, std::vector<Retry>* retried = nullptr) {
  return stroke_until_fits([&](double t) { return script.stroke(t); }, tolerance,
                           [&](std::int32_t count, double from) {
                             if (retried != nullptr) retried->push_back({count, from});
                           });
}

TEST(StrokeRetries, GrowTheToleranceUntilTheCountFits) {
  StrokeScript none{{}, 2, 0};
  std::vector<Retry> retried;
  EXPECT_EQ(run(none, -1.0, &retried), 5);
  EXPECT_EQ(none.tolerances, (std::vector<double>{-1.0, 2.5 * 1.25, 2.5 * 1.25 * 1.25}));
  // Told before each retry, with the tolerance it grows from.
  EXPECT_EQ(retried, (std::vector<Retry>{{0, 2.5}, {0, 2.5 * 1.25}}));

  StrokeScript many{{}, 1, 1023};
  EXPECT_EQ(run(many, 4.0), 5);
  EXPECT_EQ(many.tolerances, (std::vector<double>{4.0, 5.0}));

  StrokeScript enough{{}, 0, 0, 1022};
  EXPECT_EQ(run(enough, -1.0), 1022);
  EXPECT_EQ(enough.tolerances.size(), 1u);
}

// A tolerance that cannot grow starts at 2.5, and the tries end at the
// largest tolerance whether the host keeps answering none or too many.
TEST(StrokeRetries, EndWhateverTheToleranceAndTheAnswer) {
  for (const std::int32_t answer : {0, 1023, 5000}) {
    for (const double start : {0.0, -2.0, -1.0, 1e-3}) {
      SCOPED_TRACE(testing::Message() << "answer " << answer << ", start " << start);
      StrokeScript never{{}, 100000, answer};
      EXPECT_EQ(run(never, start), answer);
      EXPECT_LT(never.tolerances.size(), 100u);
      EXPECT_GE(never.tolerances.back(), kLargestRetryTolerance);
      EXPECT_LT(never.tolerances.back(), kLargestRetryTolerance * kRetryGrowth);
      if (start <= 0) {
        EXPECT_EQ(never.tolerances[1], 2.5 * 1.25);
      }
    }
  }
}

TEST(StrokeRetries, ToleranceBeyondTheRuleStrokesOnce) {
  for (const double start : {1000000.0, 5e9, std::nan(""), HUGE_VAL}) {
    StrokeScript never{{}, 100000, 1023};
    run(never, start);
    EXPECT_EQ(never.tolerances.size(), 1u) << start;
  }
}

}  // namespace
}  // namespace vornel::format
