#include "tools/render/level_palette.h"

#include <cmath>

namespace vornel::render {

QColor level_colour(int level) {
  // The golden angle keeps every pair of levels far apart in hue; two
  // saturation and value steps tell apart levels whose hues still come close.
  constexpr double kGoldenAngle = 137.50776405;
  const int wrapped = ((level % 64) + 64) % 64;
  const int hue = static_cast<int>(std::fmod(wrapped * kGoldenAngle, 360.0));
  const int saturation = wrapped % 2 == 0 ? 230 : 190;
  const int value = (wrapped / 2) % 2 == 0 ? 200 : 160;
  return QColor::fromHsv(hue, saturation, value);
}

}  // namespace vornel::render
