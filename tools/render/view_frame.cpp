/*
 * Fits a drawing's bounds into a picture rectangle, centred with y up, and chooses a picture
 * height from the bounds' aspect.
 */
#include "tools/render/view_frame.h"

#include <algorithm>
#include <cmath>

namespace vornel::render {

QTransform fit_to_rectangle(const Bounds& bounds, const QRectF& target, double margin) {
  const double room_x = std::max(1.0, target.width() - 2 * margin);
  const double room_y = std::max(1.0, target.height() - 2 * margin);
  const double w = bounds.width(), h = bounds.height();
  double scale = 1;
  // Bounds of 100 x 50 in 220 x 120 with margin 10 leave room of 200 x 100, so the scale is 2 and
  // (0, 50) lands at (10, 10).
  if (w > 0 && h > 0) {
    scale = std::min(room_x / w, room_y / h);
  } else if (w > 0) {
    scale = room_x / w;
  } else if (h > 0) {
    scale = room_y / h;
  }
  const double centre_x = (bounds.min_x + bounds.max_x) / 2, centre_y = (bounds.min_y + bounds.max_y) / 2;
  QTransform t;
  t.translate(target.center().x(), target.center().y());
  t.scale(scale, -scale);
  t.translate(-centre_x, -centre_y);
  return t;
}

int picture_height(const Bounds& bounds, int width, int tallest) {
  const double w = bounds.width(), h = bounds.height();
  // Bounds of 1 x 1000 at width 100 give aspect 1000, which clamps to 4 and so to 400 pixels.
  const double aspect = w > 0 && h > 0 ? h / w : 1.0;
  return std::min(tallest, static_cast<int>(std::lround(std::clamp(aspect, 0.25, 4.0) * width)));
}

}  // namespace vornel::render
