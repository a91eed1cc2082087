#pragma once
// The body of a text element (type 17) in memory form. 2-D and 3-D texts
// share their first fields; the rotation grows from an angle (one 32-bit
// value in 1/360,000 degree) to a quaternion (w, x, y, z in fractions of
// 2^31 - 1), which moves the origin and the characters behind it:
//
//   field                       2-D   3-D
//   font (byte)                  40    40
//   justification (byte)         41    41
//   length multiplier (32-bit)   44    44
//   height multiplier (32-bit)   48    48
//   rotation                     52    52 (four values)
//   origin (x, y[, z])           56    68
//   character count (byte)       64    80
//   enter-data field count       65    81
//   characters                   66    82
//
// The multipliers are the text size in UOR x 1000 / 6.

#include <cstddef>

#include "format/element_header.h"

namespace vornel::format {

struct TextBody {
  std::size_t font = 40;
  std::size_t justification = 41;
  std::size_t length_multiplier = 44;
  std::size_t height_multiplier = 48;
  std::size_t rotation = 52;
  std::size_t origin = 56;
  std::size_t character_count = 64;
  std::size_t field_count = 65;
  std::size_t characters = 66;
};

inline constexpr TextBody kTextBody2d{};
inline constexpr TextBody kTextBody3d{40, 41, 44, 48, 52, 68, 80, 81, 82};

constexpr const TextBody& text_body(Dimension dimension) {
  return dimension == Dimension::three ? kTextBody3d : kTextBody2d;
}

}  // namespace vornel::format
