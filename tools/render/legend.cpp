/*
 * Builds legend rows from a change set or element list and a flag key, then paints them in a box.
 * The row builders count the flags on each keyed level. paint_legend sizes its box to the widest
 * text and draws, for each row, a swatch followed by "words (count)".
 */
#include "tools/render/legend.h"

#include <algorithm>
#include <array>
#include <map>

#include <QFont>

#include "tools/render/design_painter.h"

namespace vornel::render {

namespace {

constexpr double kRow = 20.0;
constexpr double kPadding = 8.0;
constexpr double kSwatchLength = 28.0;
constexpr double kSwatchRadius = 6.0;
constexpr double kHaloWidth = 6.0;
constexpr int kTextPixels = 13;

// Gives "words (count)", such as "new chains (12)".
QString text_of(const LegendRow& row) {
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(row.words)).arg(row.count);
}

// The swatch spans kSwatchLength from `x`, centred on `y`; rings sit in its middle.
void paint_swatch(QPainter& painter, const LegendRow& row, double x, double y) {
  const QPointF centre(x + kSwatchLength / 2, y);
  switch (row.swatch) {
    case Swatch::line: {
      QPen pen(row.colour, row.width);
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      painter.drawLine(QPointF(x, y), QPointF(x + kSwatchLength, y));
      return;
    }
    case Swatch::highlighted_flag:
      painter.setPen(QPen(kFlagHalo, kHaloWidth));
      painter.drawEllipse(centre, kSwatchRadius, kSwatchRadius);
      // A highlighted flag draws its halo ring and then falls into the plain ring drawn over it.
      [[fallthrough]];
    case Swatch::flag:
      painter.setPen(QPen(row.colour, kFlagWidth));
      painter.drawEllipse(centre, kSwatchRadius, kSwatchRadius);
      return;
  }
}

}  // namespace

std::vector<LegendRow> flag_kind_rows(const std::vector<DrawnElement>& elements, const FlagKey& key,
                                      const LevelSet& levels, Swatch swatch) {
  // Counts per level; only levels with at least one counted flag get a row.
  std::map<int, std::size_t> counts;
  for (const DrawnElement& e : elements) {
    if (e.deleted || !is_flag(e) || !levels.test(static_cast<std::size_t>(e.level))) continue;
    if (key.kinds_on(e.level).any()) ++counts[e.level];
  }
  std::vector<LegendRow> rows;
  for (const int level : key.levels_in_legend_order()) {
    const auto found = counts.find(level);
    if (found == counts.end()) continue;
    // colour_of always has a value here, since every level from levels_in_legend_order has a kind.
    rows.push_back({*key.colour_of(level), swatch, kFlagWidth, key.words_of(level) + ", level " + std::to_string(level),
                    found->second});
  }
  return rows;
}

std::vector<LegendRow> change_legend_rows(const ChangeSet& changes, const FlagKey& key, const LevelSet& levels) {
  // These counts are whole group sizes, not filtered by level, while the flag rows count only
  // flags on `levels`.
  std::vector<LegendRow> rows = {
      {kJoinedColour, Swatch::line, kJoinedWidth, "pieces that were joined", changes.joined.size()},
      {kAddedColour, Swatch::line, kLineWidth, "new chains", changes.added.size()},
  };
  if (key.empty()) {
    rows.push_back({kFlagColour, Swatch::line, kFlagWidth, "flags", changes.flags.size()});
  } else {
    const std::vector<LegendRow> kinds = flag_kind_rows(changes.flags, key, levels, Swatch::highlighted_flag);
    rows.insert(rows.end(), kinds.begin(), kinds.end());
    // Flags on shown levels that no kind claims are counted together and get a row only when there
    // is one or more.
    const auto of_no_kind =
        static_cast<std::size_t>(std::count_if(changes.flags.begin(), changes.flags.end(), [&](const DrawnElement& e) {
          return levels.test(static_cast<std::size_t>(e.level)) && key.kinds_on(e.level).none();
        }));
    if (of_no_kind > 0) {
      rows.push_back({kFlagColour, Swatch::highlighted_flag, kFlagWidth, "other flags", of_no_kind});
    }
  }
  rows.push_back({kUnchangedColour, Swatch::line, kLineWidth, "unchanged", changes.unchanged.size()});
  return rows;
}

// Four rows give 4 × 20 + 16 = 96 px.
double legend_height(std::size_t rows) { return static_cast<double>(rows) * kRow + 2 * kPadding; }

QRectF paint_legend(QPainter& painter, const std::vector<LegendRow>& rows, const QPointF& corner) {
  QFont font = painter.font();
  font.setPixelSize(kTextPixels);
  painter.save();
  painter.setFont(font);
  double text_width = 0;
  for (const LegendRow& row : rows) {
    text_width = std::max(text_width, static_cast<double>(painter.fontMetrics().horizontalAdvance(text_of(row))));
  }
  // The width is padding on the left, between swatch and text, and on the right, plus the swatch
  // and the widest text: 200 px of text gives 252.
  const QRectF box(corner, QSizeF(kPadding * 3 + kSwatchLength + text_width, legend_height(rows.size())));
  painter.setPen(QPen(QColor(120, 120, 120), 1));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  painter.setBrush(Qt::NoBrush);
  // The first row's centre lies half a row below the top padding.
  double y = corner.y() + kPadding + kRow / 2;
  for (const LegendRow& row : rows) {
    const double x = corner.x() + kPadding;
    paint_swatch(painter, row, x, y);
    painter.setPen(Qt::black);
    // The baseline sits 5 px under the row's centre, so the 13 px text lines up with the swatch.
    painter.drawText(QPointF(x + kSwatchLength + kPadding, y + 5), text_of(row));
    y += kRow;
  }
  painter.restore();
  return box;
}

QRectF paint_legend(QPainter& painter, const ChangeSet& changes, const QPointF& corner) {
  // With an empty key there is one "flags" row, and every level is shown.
  return paint_legend(painter, change_legend_rows(changes, FlagKey{}, all_levels()), corner);
}

}  // namespace vornel::render
