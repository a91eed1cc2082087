#pragma once
// The body of an ellipse (15) or an arc (16) in memory form, and the
// rotation of 3-D elements. Byte offsets (2-D / 3-D where they differ):
//
//   field                          ellipse      arc
//   start angle (32-bit)              -          40
//   sweep angle (32-bit)              -          44   sign-magnitude
//   primary, secondary axis          40, 48     48, 56   doubles, UOR
//   rotation                         56         64   2-D: one 32-bit angle;
//                                                    3-D: quaternion w,x,y,z
//   origin x, y (, z)             64 / 72    72 / 80   doubles, UOR
//
// Angles are in 1/360,000 degree; quaternion values are fractions of
// 2^31 - 1.

#include <array>
#include <cstdint>
#include <optional>

#include "format/element_header.h"
#include "format/element_view.h"

namespace vornel::format {

inline constexpr double kAngleUnitsPerDegree = 360000.0;
inline constexpr double kUnitFraction = 2147483647.0;

struct ConicBody {
  bool arc = false;
  std::array<double, 3> origin{};  // z only in 3-D files
  double primary_axis = 0;
  double secondary_axis = 0;
  double rotation = 0;                       // degrees, 2-D files
  std::array<std::int32_t, 4> quaternion{};  // as stored, 3-D files
  double start = 0;                          // degrees, arcs
  double sweep = 0;                          // degrees, arcs
};

// The body of an ellipse or an arc; nothing for other types. Fields beyond
// the view's bytes read as 0.
std::optional<ConicBody> read_conic(const ElementView& element, Dimension dimension);

// An arc's sweep from its sign-magnitude form.
double sweep_degrees(std::int32_t raw);

// (x, y, 0) turned by a stored quaternion w, x, y, z; unturned when all four
// are 0.
std::array<double, 3> rotate_by_quaternion(const std::array<std::int32_t, 4>& quaternion, double x, double y);

// The quaternion stored at `offset` of the view.
std::array<std::int32_t, 4> quaternion_at(const ElementView& element, std::size_t offset);

}  // namespace vornel::format
