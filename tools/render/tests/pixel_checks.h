#pragma once
// Pixel checks shared by the drawing's tests. Antialiased edges blend with
// the white ground, so a colour is looked for within a few pixels of where a
// line lies, and matched within a small tolerance.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <cmath>
#include <cstdlib>

namespace vornel::render::testing {

inline bool near(QRgb pixel, const QColor& colour) {
  constexpr int kTolerance = 12;
  return std::abs(qRed(pixel) - colour.red()) <= kTolerance && std::abs(qGreen(pixel) - colour.green()) <= kTolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= kTolerance;
}

// Whether a pixel within two of `at` carries `colour`.
inline bool colour_near(const QImage& image, QPointF at, const QColor& colour) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint p(static_cast<int>(std::lround(at.x())) + dx, static_cast<int>(std::lround(at.y())) + dy);
      if (image.rect().contains(p) && near(image.pixel(p), colour)) return true;
    }
  }
  return false;
}

// Pixels of `colour` in the rows from `top` down.
inline int count_colour(const QImage& image, const QColor& colour, int top = 0) {
  int count = 0;
  for (int y = top; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += near(image.pixel(x, y), colour) ? 1 : 0;
  }
  return count;
}

}  // namespace vornel::render::testing
