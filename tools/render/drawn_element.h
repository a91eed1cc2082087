#pragma once
// What the drawing code knows of an element: its figure in design
// coordinates (UOR, plan view), with the position, type and level that the
// palette and the change comparison need. Plain data, no Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace vornel::render {

struct Point {
  double x = 0;
  double y = 0;
};

enum class Figure : std::uint8_t {
  open_line,    // lines, line strings, curves, arcs, B-spline pole polygons
  closed_line,  // shapes, ellipses
  text,         // `points` holds the origin
};

struct DrawnElement {
  std::uint64_t position = 0;  // byte offset in the file
  int type = 0;
  int level = 0;
  bool deleted = false;
  Figure figure = Figure::open_line;
  std::vector<Point> points;
  // Texts only.
  std::string characters;
  double text_height = 0;    // UOR
  double text_rotation = 0;  // degrees, counter-clockwise
};

// Flags are the ellipses the tool chain places to mark places to look at.
bool is_flag(const DrawnElement& element);

// The smallest box around a set of points; empty until a point is added.
struct Bounds {
  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;
  bool empty = true;

  void add(const Point& p);
  void add(const DrawnElement& element);
  void add(const Bounds& other);
  double width() const { return empty ? 0 : max_x - min_x; }
  double height() const { return empty ? 0 : max_y - min_y; }
};

}  // namespace vornel::render
