#pragma once
// The legends of the pictures: the key to the change picture's colours, and
// the kinds of flag, each row with a swatch in its colour and a count. A kind
// of flag is named only when the picture shows at least one of its flags.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/change_set.h"
#include "tools/render/design_reading.h"
#include "tools/render/flag_key.h"
#include "tools/render/level_list.h"

namespace vornel::render {

enum class Swatch : std::uint8_t {
  line,              // a short line, as the linework
  flag,              // a ring, as a flag
  highlighted_flag,  // a ring on a halo, as the change picture's flags
};

struct LegendRow {
  QColor colour;
  Swatch swatch = Swatch::line;
  double width = 0;  // of a line swatch, pixels
  std::string words;
  std::size_t count = 0;
};

// The change picture's four rows, in the order joined, new chains, flags,
// unchanged.
inline constexpr std::size_t kChangeLegendRows = 4;

// One row per level of `key` that holds a flag among the live `elements` on
// `levels`, in the key's order: "dangling ends (-D), level 60".
std::vector<LegendRow> flag_kind_rows(const std::vector<DrawnElement>& elements, const FlagKey& key,
                                      const LevelSet& levels, Swatch swatch);

// The key to paint_changes' colours. With a flag key, the added flags are
// counted by kind, and the row "flags" keeps those of no kind, when any.
std::vector<LegendRow> change_legend_rows(const ChangeSet& changes, const FlagKey& key, const LevelSet& levels);

// The height of a legend of `rows` rows.
double legend_height(std::size_t rows = kChangeLegendRows);

// The rows in a box whose top left corner is `corner`. Returns the box.
QRectF paint_legend(QPainter& painter, const std::vector<LegendRow>& rows, const QPointF& corner);

// The change picture's legend without flag kinds.
QRectF paint_legend(QPainter& painter, const ChangeSet& changes, const QPointF& corner);

}  // namespace vornel::render
