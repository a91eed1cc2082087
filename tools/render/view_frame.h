#pragma once
// Where design coordinates land on a picture: the drawing's bounds fitted
// into a rectangle with a margin, centred, y pointing up as on a map.

#include <QRectF>
#include <QTransform>

#include "tools/render/drawn_element.h"

namespace vornel::render {

QTransform fit_to_rectangle(const Bounds& bounds, const QRectF& target, double margin);

// The height of a picture `width` wide that shows `bounds` at its own
// aspect, kept between a quarter and four times the width and at most
// `tallest` pixels.
int picture_height(const Bounds& bounds, int width, int tallest);

}  // namespace vornel::render
