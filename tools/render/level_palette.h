#pragma once
// The colour of each level: 64 hues spread so that neighbouring levels (an
// index contour and the intermediate one beside it) differ clearly, dark
// enough to read on white.

#include <QColor>

namespace vornel::render {

QColor level_colour(int level);

}  // namespace vornel::render
