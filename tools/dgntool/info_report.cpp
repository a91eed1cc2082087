/*
 * Turns a DesignSummary into either key=value text or one JSON object. write_summary feeds a
 * FactSheet in a fixed order: header fields, range, totals, type and level counts, complex counts,
 * the linked count and entity rows. The sheet builds the text and the JSON side by side, so both
 * outputs carry the same facts in the same order.
 */
#include "tools/dgntool/info_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dgntool/design_reading.h"
#include "tools/dgntool/dump_line.h"
#include "tools/dgntool/element_type_name.h"

namespace vornel::dgntool {
namespace {

// The facts in the order they are written. Facts of one value are text lines
// "key=value" and fields of the JSON object; a table is a text line per row
// and a JSON array of objects under its own key.
class FactSheet {
 public:
  void facts(const DumpLine& line) {
    // An empty DumpLine, such as the range facts of an empty range, adds no blank text line.
    if (const std::string lines = line.text('\n'); !lines.empty()) text_ += lines + '\n';
    json_.append(line);
  }
  void table(const std::string& key, const std::vector<DumpLine>& rows) {
    std::string json = "[";
    for (const DumpLine& row : rows) {
      // The string starts as "[", so a comma goes before every row but the first.
      if (json.size() > 1) json += ',';
      json += row.json();
      text_ += row.text() + '\n';
    }
    json_.raw(key, json + "]", {});
  }
  std::string text() const { return text_; }
  std::string json() const { return json_.json() + '\n'; }

 private:
  std::string text_;
  DumpLine json_;
};

// The corners of the range in the file's dimension: x, y (and z) low, then
// high, each through `convert`.
template <typename Convert>
std::vector<double> corners(const format::UorBox& range, format::Dimension dimension, Convert convert) {
  // A 2D range with low (0,0) and high (100,50) yields {0, 0, 100, 50}; a 3D one gives six values.
  const std::size_t axes = dimension == format::Dimension::three ? 3 : 2;
  std::vector<double> values;
  for (const std::int64_t* corner : {range.low, range.high}) {
    for (std::size_t axis = 0; axis < axes; ++axis) values.push_back(convert(corner[axis], axis));
  }
  return values;
}

DumpLine range_facts(const DesignSummary& summary) {
  DumpLine line;
  if (summary.range.empty()) return line;
  line.numbers("range", corners(summary.range, summary.dimension,
                                [](std::int64_t uor, std::size_t) { return static_cast<double>(uor); }));
  if (!summary.units) return line;
  // Master units are counted from the global origin.
  const format::DesignHeaderFields& units = *summary.units;
  // With 10 subunits per master and 100 UORs per subunit this is 1000, so a coordinate of 5000
  // over a global origin of 1000 becomes 4 master units.
  const double uors_per_master = static_cast<double>(units.subunits_per_master) * units.uors_per_subunit;
  if (uors_per_master <= 0) return line;  // a damaged control block: no scale to convert by
  line.numbers("range_master", corners(summary.range, summary.dimension, [&](std::int64_t uor, std::size_t axis) {
                 return (static_cast<double>(uor) - units.global_origin[axis]) / uors_per_master;
               }));
  return line;
}

void name(DumpLine& row, int type) {
  // A type with no known name gets no name field.
  if (const std::optional<std::string_view> known = element_type_name(type)) row.string("name", std::string(*known));
}

std::vector<DumpLine> count_rows(const char* key, const std::map<int, ElementCount>& counts, bool named) {
  std::vector<DumpLine> rows;
  // Rows follow the map's ascending key order; names are asked for only on the type table.
  for (const auto& [code, c] : counts) {
    DumpLine row;
    row.integer(key, code);
    if (named) name(row, code);
    row.integer("elements", c.elements);
    row.integer("deleted", c.deleted);
    rows.push_back(row);
  }
  return rows;
}

std::vector<DumpLine> complex_rows(const std::map<int, ComplexCount>& complex) {
  std::vector<DumpLine> rows;
  for (const auto& [type, c] : complex) {
    DumpLine row;
    row.integer("complex", type);
    name(row, type);
    row.integer("headers", c.headers);
    row.integer("components", c.components);
    rows.push_back(row);
  }
  return rows;
}

std::vector<DumpLine> entity_rows(const std::map<int, std::int64_t>& entities) {
  std::vector<DumpLine> rows;
  for (const auto& [entity, elements] : entities) {
    DumpLine row;
    row.integer("entity", entity);
    row.integer("linked", elements);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

void write_summary(const DesignSummary& summary, DumpFormat format, std::ostream& out) {
  FactSheet sheet;
  sheet.facts(design_header_fields(summary.dimension, summary.units));
  sheet.facts(range_facts(summary));
  DumpLine totals;
  totals.integer("elements", summary.total.elements);
  totals.integer("deleted", summary.total.deleted);
  sheet.facts(totals);
  sheet.table("types", count_rows("type", summary.types, true));
  sheet.table("levels", count_rows("level", summary.levels, false));
  sheet.table("complex", complex_rows(summary.complex));
  DumpLine linked;
  linked.integer("linked", summary.linked);
  sheet.facts(linked);
  sheet.table("entities", entity_rows(summary.entities));
  // Both forms are built in full; only the chosen one is written.
  out << (format == DumpFormat::json ? sheet.json() : sheet.text());
}

}  // namespace vornel::dgntool
