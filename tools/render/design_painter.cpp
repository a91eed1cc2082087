#include "tools/render/design_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QFont>
#include <QPolygonF>

#include "tools/render/level_palette.h"

namespace vornel::render {

namespace {

constexpr double kFlagWidth = 2.5;
constexpr double kHaloWidth = 9.0;
constexpr double kJoinedWidth = 6.0;
// Texts smaller than this many pixels are not legible and are left out.
constexpr double kSmallestTextPixels = 3.0;
constexpr double kLargestTextPixels = 400.0;
constexpr double kLegendRow = 20.0;
constexpr double kLegendPadding = 8.0;
constexpr int kLegendRows = 4;

QPolygonF mapped(const std::vector<Point>& points, const QTransform& t) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const Point& p : points) polygon.append(t.map(QPointF(p.x, p.y)));
  return polygon;
}

double scale_of(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

QPen line_pen(const QColor& colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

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
  painter.drawText(QPointF(0, 0),
                   QString::fromLatin1(element.characters.data(), static_cast<qsizetype>(element.characters.size())));
  painter.restore();
}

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
  const bool too_small = flag && std::max(box.width(), box.height()) < 2 * kSmallestFlagRadius;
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
  if (too_small) painter.drawEllipse(box.center(), kSmallestFlagRadius, kSmallestFlagRadius);
}

void paint_design(QPainter& painter, const Design& design, const QTransform& to_picture, const LevelSet& levels,
                  bool highlight_flags) {
  // Flags last, so that the linework they mark does not hide them.
  for (const bool flags : {false, true}) {
    for (const DrawnElement& e : design.elements) {
      if (e.deleted || !levels.test(static_cast<std::size_t>(e.level)) || is_flag(e) != flags) continue;
      paint_element(painter, e, to_picture, level_colour(e.level), flags ? kFlagWidth : kLineWidth, highlight_flags);
    }
  }
}

void paint_changes(QPainter& painter, const ChangeSet& changes, const QTransform& to_picture, const LevelSet& levels) {
  const auto paint_all = [&](const std::vector<DrawnElement>& group, const QColor& colour, double width,
                             bool highlight) {
    for (const DrawnElement& e : group) {
      if (levels.test(static_cast<std::size_t>(e.level))) {
        paint_element(painter, e, to_picture, colour, width, highlight);
      }
    }
  };
  paint_all(changes.unchanged, kUnchangedColour, kLineWidth, false);
  paint_all(changes.joined, kJoinedColour, kJoinedWidth, false);
  paint_all(changes.added, kAddedColour, kLineWidth, false);
  paint_all(changes.flags, kFlagColour, kFlagWidth, true);
}

double legend_height() { return kLegendRows * kLegendRow + 2 * kLegendPadding; }

QRectF paint_legend(QPainter& painter, const ChangeSet& changes, const QPointF& corner) {
  struct Row {
    QColor colour;
    double width;
    const char* words;
    std::size_t count;
  };
  const std::array<Row, kLegendRows> rows = {{
      {kJoinedColour, kJoinedWidth, "pieces that were joined", changes.joined.size()},
      {kAddedColour, kLineWidth, "new chains", changes.added.size()},
      {kFlagColour, kFlagWidth, "flags", changes.flags.size()},
      {kUnchangedColour, kLineWidth, "unchanged", changes.unchanged.size()},
  }};
  const auto text_of = [](const Row& row) {
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(row.words)).arg(row.count);
  };
  QFont font = painter.font();
  font.setPixelSize(13);
  painter.save();
  painter.setFont(font);
  double text_width = 0;
  for (const Row& row : rows) {
    text_width = std::max(text_width, static_cast<double>(painter.fontMetrics().horizontalAdvance(text_of(row))));
  }
  const QRectF box(corner, QSizeF(kLegendPadding * 3 + 28 + text_width, legend_height()));
  painter.setPen(QPen(QColor(120, 120, 120), 1));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  painter.setBrush(Qt::NoBrush);
  double y = corner.y() + kLegendPadding + kLegendRow / 2;
  for (const Row& row : rows) {
    const double x = corner.x() + kLegendPadding;
    painter.setPen(line_pen(row.colour, row.width));
    painter.drawLine(QPointF(x, y), QPointF(x + 28, y));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + 28 + kLegendPadding, y + 5), text_of(row));
    y += kLegendRow;
  }
  painter.restore();
  return box;
}

}  // namespace vornel::render
