/*
 * Reads an ellipse's or arc's body from a memory-form view at the fixed offsets of the header
 * table, turning 2-D and arc angles into degrees. For 3-D files the rotation stays as the stored
 * quaternion, which rotate_by_quaternion applies to a point of the element's plane.
 */
#include "format/conic_body.h"

#include <cmath>

namespace vornel::format {

std::optional<ConicBody> read_conic(const ElementView& element, Dimension dimension) {
  const int type = element.type();
  if (type != element::ellipse && type != element::arc) return std::nullopt;
  ConicBody body;
  body.arc = type == element::arc;
  // Arcs keep start and sweep at 40 and 44, which puts their axes 8 bytes later than an ellipse's.
  const std::size_t axes_at = body.arc ? 48 : 40;
  body.primary_axis = element.double_at(axes_at);
  body.secondary_axis = element.double_at(axes_at + 8);
  const std::size_t rotation_at = axes_at + 16;
  const bool three = dimension == Dimension::three;
  // The 2-D angle takes an 8-byte slot and the 3-D quaternion 16 bytes, so an ellipse's origin is
  // at 64 or 72.
  const std::size_t origin_at = three ? rotation_at + 16 : rotation_at + 8;
  for (std::size_t i = 0; i < (three ? 3U : 2U); ++i) body.origin[i] = element.double_at(origin_at + 8 * i);
  if (three) {
    body.quaternion = quaternion_at(element, rotation_at);
  } else {
    // For example a stored 9000000 gives 25 degrees; the cast keeps negative angles signed.
    body.rotation = static_cast<std::int32_t>(element.long_at(rotation_at)) / kAngleUnitsPerDegree;
  }
  if (body.arc) {
    body.start = static_cast<std::int32_t>(element.long_at(40)) / kAngleUnitsPerDegree;
    body.sweep = sweep_degrees(static_cast<std::int32_t>(element.long_at(44)));
  }
  return body;
}

double sweep_degrees(std::int32_t raw) {
  const auto u = static_cast<std::uint32_t>(raw);
  const double magnitude = static_cast<double>(u & 0x7FFFFFFFU) / kAngleUnitsPerDegree;
  // The top bit is a sign, not two's complement: 0x80000000 | 108000000 gives -300 degrees.
  return (u & 0x80000000U) != 0 ? -magnitude : magnitude;
}

std::array<double, 3> rotate_by_quaternion(const std::array<std::int32_t, 4>& quaternion, double x, double y) {
  std::array<double, 4> q{};
  for (std::size_t i = 0; i < 4; ++i) q[i] = quaternion[i] / kUnitFraction;
  const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // An all-zero quaternion would divide by zero, so the point is returned unturned.
  if (n == 0) return {x, y, 0};
  const double w = q[0] / n, a = q[1] / n, b = q[2] / n, c = q[3] / n;
  // The first two columns of the normalized quaternion's rotation matrix, since the input z is 0.
  return {(1 - 2 * (b * b + c * c)) * x + 2 * (a * b - w * c) * y,
          2 * (a * b + w * c) * x + (1 - 2 * (a * a + c * c)) * y, 2 * (a * c - w * b) * x + 2 * (b * c + w * a) * y};
}

std::array<std::int32_t, 4> quaternion_at(const ElementView& element, std::size_t offset) {
  std::array<std::int32_t, 4> q{};
  for (std::size_t i = 0; i < 4; ++i) q[i] = static_cast<std::int32_t>(element.long_at(offset + 4 * i));
  return q;
}

}  // namespace vornel::format
