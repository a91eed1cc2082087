#include "tools/render/drawn_element.h"

#include <algorithm>

#include "format/element_header.h"

namespace vornel::render {

bool is_flag(const DrawnElement& element) { return element.type == format::element::ellipse; }

void Bounds::add(const Point& p) {
  if (empty) {
    min_x = max_x = p.x;
    min_y = max_y = p.y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, p.x);
  max_x = std::max(max_x, p.x);
  min_y = std::min(min_y, p.y);
  max_y = std::max(max_y, p.y);
}

void Bounds::add(const DrawnElement& element) {
  for (const Point& p : element.points) add(p);
  // A text reaches up and along its baseline by about its height per
  // character; enough to keep it in the picture.
  if (element.figure == Figure::text && !element.points.empty()) {
    const Point& o = element.points.front();
    const double length = element.text_height * 0.7 * static_cast<double>(element.characters.size());
    add(Point{o.x + length, o.y + element.text_height});
  }
}

void Bounds::add(const Bounds& other) {
  if (other.empty) return;
  add(Point{other.min_x, other.min_y});
  add(Point{other.max_x, other.max_y});
}

}  // namespace vornel::render
