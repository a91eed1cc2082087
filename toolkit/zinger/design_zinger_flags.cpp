/*
 * Places a zinger flag as an ellipse through the client operations, with the given flag size as
 * the primary axis. The dimension recorded in the design's control block chooses between the
 * three-dimensional call and the two-dimensional one.
 */
#include "toolkit/zinger/design_zinger_flags.h"

#include <cmath>

#include "client/connection/host_connection.h"
#include "client/operations/operations.h"
#include "protocol/tcb_layout.h"

namespace vornel::toolkit {

namespace {

constexpr int16_t kFlagMode[2] = {2, 0};
constexpr client::Symbology kFlagSymbology{0, 2, 1, 1};
constexpr double kFlagRotation = 45.0;
constexpr double kSecondaryAxisFactor = 0.75;

bool design_is_three_dimensional() { return protocol::kTcbDimension.load(client::tcb_bytes()) == 3; }

}  // namespace

int16_t DesignZingerFlags::place_zinger_flag(std::span<const int32_t> centre, int16_t level, double flag_size) {
  // A flag size of 8 gives axes of 8 and 6.
  const double axes[2] = {flag_size, kSecondaryAxisFactor * flag_size};
  int16_t status = 0;
  if (design_is_three_dimensional()) {
    const double at[3] = {static_cast<double>(centre[0]), static_cast<double>(centre[1]),
                          centre.size() > 2 ? static_cast<double>(centre[2]) : 0.0};
    // The three-dimensional call takes the 45-degree turn as a rotation matrix about z rather than
    // as an angle, so cos and sin fill its upper-left two-by-two block.
    const double c = std::cos(kFlagRotation * M_PI / 180.0);
    const double s = std::sin(kFlagRotation * M_PI / 180.0);
    const double matrix[9] = {c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0};
    client::eldfp3(kFlagMode, &level, &kFlagSymbology, axes, at, &status, nullptr, matrix);
  } else {
    const double at[2] = {static_cast<double>(centre[0]), static_cast<double>(centre[1])};
    client::eldfpi(kFlagMode, &level, &kFlagSymbology, axes, at, &kFlagRotation, &status, nullptr);
  }
  // Status starts at 0 and is returned as the chosen client call leaves it.
  return status;
}

}  // namespace vornel::toolkit
