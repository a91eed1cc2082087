// Doubles to 32-bit integers: truncation, rounding half away from zero, and
// what values beyond the range and NaN give.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "format/saturating.h"

namespace vornel::format {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Saturating, TruncatesTowardZeroAndSaturates) {
  struct Case {
    double value;
    std::int32_t truncated;
    std::int32_t rounded;
  };
  const Case cases[] = {
      {2.5, 2, 3},
      {-2.5, -2, -3},
      {2.4999, 2, 2},
      {-0.4, 0, 0},
      {-2.7, -2, -3},
      {2147483646.9, 2147483646, kMax},
      {-2147483647.9, -2147483647, kMin},
      {1e12, kMax, kMax},
      {-1e12, kMin, kMin},
      {HUGE_VAL, kMax, kMax},
      {-HUGE_VAL, kMin, kMin},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncate_to_int32(c.value), c.truncated) << c.value;
    EXPECT_EQ(round_half_away(c.value), c.rounded) << c.value;
  }
}

}  // namespace
}  // namespace vornel::format
