#pragma once
// Doubles to 32-bit integers without undefined conversions: a value beyond
// the 32-bit range gives the nearest end of it (infinities too), NaN gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace vornel::format {

// Truncates toward zero.
inline std::int32_t truncate_to_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Rounds half away from zero: 0.5 is added to a value that is not negative
// and subtracted from a negative one, then the sum is truncated.
inline std::int32_t round_half_away(double value) {
  return truncate_to_int32(value >= 0.0 ? value + 0.5 : value - 0.5);
}

}  // namespace vornel::format
