#include "tools/dgntool/design_summary.h"

#include <set>

#include "format/element_view.h"
#include "format/element_words.h"
#include "format/linkages.h"
#include "format/record_builder.h"
#include "tools/dgntool/design_reading.h"

namespace vornel::dgntool {
namespace {

namespace element = format::element;

// Elements that hold settings rather than linework. Their level bits name a
// kind of setting, and their stored range, if any, says nothing of where the
// drawing lies: application elements store one that spans the whole plane.
bool holds_settings(int type) {
  return carries_no_display_header(type) || type == element::design_header || type == element::group_data ||
         type == element::application;
}

bool is_complex_header(int type) { return type == element::complex_chain || type == element::complex_shape; }

void count(ElementCount& c, bool deleted) { ++(deleted ? c.deleted : c.elements); }

// The component count a complex header stores (file form), 0 when the
// record is too short to hold it.
std::int64_t stored_components(std::span<const std::uint8_t> file_record) {
  if (file_record.size() < format::kComplexCountOffset + 2) return 0;
  return format::get_word(file_record.data(), format::kComplexCountOffset);
}

void add_element(DesignSummary& summary, const ElementRecord& record) {
  const std::span<const std::uint8_t> memory = record.memory.first(record.available);
  const format::ElementView view(memory);
  const int type = view.type();
  const bool deleted = view.deleted();
  count(summary.total, deleted);
  count(summary.types[type], deleted);
  if (!holds_settings(type)) count(summary.levels[view.level()], deleted);
  if (deleted) return;
  if (!holds_settings(type)) summary.range.add(format::record_range(memory));
  if (is_complex_header(type)) {
    ComplexCount& c = summary.complex[type];
    ++c.headers;
    c.components += stored_components(record.file);
  }
  if (carries_no_display_header(type)) return;
  std::set<int> entities;
  for (const format::Linkage& link : format::read_linkages(memory)) {
    if (link.is_database()) entities.insert(link.entity);
  }
  if (entities.empty()) return;
  ++summary.linked;
  for (const int entity : entities) ++summary.entities[entity];
}

}  // namespace

SummaryReading summarize_design_file(std::span<const std::uint8_t> file, const std::string& name,
                                     std::ostream& errors) {
  DesignSummary summary;
  bool is_design_file = false;
  const int status = read_design_file(
      file, name, errors,
      [&](format::Dimension dimension) {
        is_design_file = true;
        summary.dimension = dimension;
        summary.units = control_block(file);
      },
      [&](const ElementRecord& record) { add_element(summary, record); });
  if (!is_design_file) return {status, std::nullopt};
  return {status, std::move(summary)};
}

}  // namespace vornel::dgntool
