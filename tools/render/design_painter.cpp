/*
 * Draws read design elements into a Qt picture through a design-to-picture transform. paint_design
 * and paint_changes each choose which elements to show, filtering by level, and pick a colour and
 * pixel width for each, then hand the element to paint_element. paint_element maps the element's
 * points into a polygon and strokes it, or passes texts to paint_text. paint_element leaves the
 * painter's brush and pen set to what it last used, while paint_text saves and restores the
 * painter around its own changes.
 */
#include "tools/render/design_painter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QPolygonF>

#include "tools/render/level_palette.h"

namespace vornel::render {

namespace {

// Pixel width of the halo pen, wider than kFlagWidth's 2.5 so that about 3.25 px of halo shows on
// each side of the flag's stroke.
constexpr double kHaloWidth = 9.0;
// Texts smaller than this many pixels are not legible and are left out.
constexpr double kSmallestTextPixels = 3.0;
// Texts zoomed far in stop growing at this pixel height instead of reaching huge font sizes.
constexpr double kLargestTextPixels = 400.0;

// Maps each design point through `t` in order; an empty point list gives an empty polygon.
QPolygonF mapped(const std::vector<Point>& points, const QTransform& t) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const Point& p : points) polygon.append(t.map(QPointF(p.x, p.y)));
  return polygon;
}

// The linear scale of the transform: for a uniform scale k with rotation and translation the
// determinant is k², so 0.01 px per UOR gives 1e-4 and back 0.01; the absolute value covers a
// y-flipping transform, whose determinant is negative.
double scale_of(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

// Round caps and joins keep wide strokes, such as the 6 px joined pieces, from ending or turning
// in square or pointed corners.
QPen line_pen(const QColor& colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The text height in UOR times the scale gives its pixel height: 500 UOR at 0.01 px/UOR is 5 px
// and is drawn, at 0.004 it is 2 px and skipped; the font family comes from the painter's current
// font.
void paint_text(QPainter& painter, const DrawnElement& element, const QTransform& t, const QColor& colour) {
  const double pixels = element.text_height * scale_of(t);
  if (element.points.empty() || pixels < kSmallestTextPixels) return;
  QFont font = painter.font();
  font.setPixelSize(static_cast<int>(std::lround(std::min(pixels, kLargestTextPixels))));
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.translate(t.map(QPointF(element.points.front().x, element.points.front().y)));
  painter.rotate(-element.text_rotation);  // the picture's y points down
  // Drawing at (0, 0) after the translation puts the start of the baseline on the element's
  // origin.
  painter.drawText(QPointF(0, 0),
                   QString::fromLatin1(element.characters.data(), static_cast<qsizetype>(element.characters.size())));
  painter.restore();
}

// A closed line drawn as a polygon joins the last point back to the first, so closed figures need
// not repeat their first point.
void paint_outline(QPainter& painter, const DrawnElement& element, const QPolygonF& polygon) {
  if (element.figure == Figure::closed_line) {
    painter.drawPolygon(polygon);
  } else {
    painter.drawPolyline(polygon);
  }
}

}  // namespace

void paint_element(QPainter& painter, const DrawnElement& element, const QTransform& to_picture, const QColor& colour,
                   double width, bool highlight) {
  if (element.figure == Figure::text) {
    paint_text(painter, element, to_picture, colour);
    return;
  }
  const QPolygonF polygon = mapped(element.points, to_picture);
  painter.setBrush(Qt::NoBrush);
  const bool flag = is_flag(element);
  const QRectF box = polygon.boundingRect();
  // A flag is too small when its larger side in pixels is under 10 (twice the 5 px radius): a 300
  // UOR flag at 0.02 px/UOR is 6 px across and gets a ring.
  const bool too_small = flag && std::max(box.width(), box.height()) < 2 * kSmallestFlagRadius;
  // The halo is drawn first, in the same shape as the stroke, so that the coloured stroke lies on
  // top of it.
  if (flag && highlight) {
    painter.setPen(line_pen(kFlagHalo, kHaloWidth));
    if (too_small) {
      painter.drawEllipse(box.center(), kSmallestFlagRadius, kSmallestFlagRadius);
    } else {
      paint_outline(painter, element, polygon);
    }
  }
  painter.setPen(line_pen(colour, width));
  paint_outline(painter, element, polygon);
  // The ring is drawn as well as the tiny outline, centred on its bounding box.
  if (too_small) painter.drawEllipse(box.center(), kSmallestFlagRadius, kSmallestFlagRadius);
}

void paint_design(QPainter& painter, const Design& design, const QTransform& to_picture, const LevelSet& levels,
                  bool highlight_flags, const FlagKey& flags) {
  // Flags last, so that the linework they mark does not hide them.
  for (const bool flag_pass : {false, true}) {
    for (const DrawnElement& e : design.elements) {
      // Levels index the level bitset, so they must lie in 0..63; std::bitset::test throws
      // std::out_of_range otherwise. Each element is looked at in both passes and drawn in the one
      // that matches.
      if (e.deleted || !levels.test(static_cast<std::size_t>(e.level)) || is_flag(e) != flag_pass) continue;
      // Flags take their kind's colour when the key knows their level, and otherwise the level's
      // palette colour, as does all other linework.
      const QColor colour =
          flag_pass ? flags.colour_of(e.level).value_or(level_colour(e.level)) : level_colour(e.level);
      paint_element(painter, e, to_picture, colour, flag_pass ? kFlagWidth : kLineWidth, highlight_flags);
    }
  }
}

// The groups are painted in a fixed order, each over the ones before: unchanged, joined, added,
// then flags. Deleted marks are not consulted here; only the level filter applies.
void paint_changes(QPainter& painter, const ChangeSet& changes, const QTransform& to_picture, const LevelSet& levels,
                   const FlagKey& flags) {
  const auto paint_all = [&](const std::vector<DrawnElement>& group, const auto& colour_of, double width,
                             bool highlight) {
    for (const DrawnElement& e : group) {
      if (levels.test(static_cast<std::size_t>(e.level))) {
        paint_element(painter, e, to_picture, colour_of(e), width, highlight);
      }
    }
  };
  // Builds a colour chooser that ignores the element and always answers the one colour.
  const auto always = [](const QColor& colour) { return [colour](const DrawnElement&) { return colour; }; };
  paint_all(changes.unchanged, always(kUnchangedColour), kLineWidth, false);
  paint_all(changes.joined, always(kJoinedColour), kJoinedWidth, false);
  paint_all(changes.added, always(kAddedColour), kLineWidth, false);
  // Flags are the only group drawn with a halo, in the key's colour for their level or kFlagColour
  // when the key has none.
  paint_all(
      changes.flags, [&](const DrawnElement& e) { return flags.colour_of(e.level).value_or(kFlagColour); }, kFlagWidth,
      true);
}

}  // namespace vornel::render
