#include "joiner/options/labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "client/operations/operations.h"
#include "format/element_header.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "format/saturating.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/run/database_rows.h"
#include "joiner/run/host_status.h"
#include "protocol/position_words.h"
#include "toolkit/label/elm_label.h"
#include "toolkit/linkage/attr_link_check.h"
#include "toolkit/linkage/get_mslink.h"

namespace vornel::joiner {

namespace {

namespace el = format::element;

// Memory-form fields of a two-dimensional text.
constexpr std::size_t kTextFont = 40;
constexpr std::size_t kTextJustification = 41;
constexpr std::size_t kTextLengthMultiplier = 44;
constexpr std::size_t kTextHeightMultiplier = 48;
constexpr std::size_t kTextRotation = 52;
constexpr std::size_t kLowZ = 2;  // range value

constexpr double kRotationUnitsPerDegree = 360000.0;

std::int32_t long_at(const std::uint8_t* element, std::size_t offset) {
  return static_cast<std::int32_t>(format::get_long(element, offset));
}

// Label sizes and elevations: an infinite or undefined value (a size of
// "inf" from the database, no units per master) gives 0, not the end of the
// range.
std::int32_t truncated(double value) { return std::isfinite(value) ? format::truncate_to_int32(value) : 0; }

// A text size in UOR from a stored multiplier, which holds UOR x 1000 / 6
// rounded: round back, or 20,000 would come back as 19,999.
std::int32_t size_from_multiplier(std::int32_t multiplier) {
  return truncated(std::round(static_cast<double>(multiplier) * 6.0 / 1000.0));
}

}  // namespace

Labels::Labels(const RunContext& run, const ElementBuffer& element, RunCounters& counters)
    : run_(run), element_(element), counters_(counters) {
  const RunConfig& cfg = run.cfg;
  settings_.level = cfg.labLevel;
  settings_.font = cfg.labFt;
  settings_.justification = cfg.labJust;
  settings_.color = cfg.labColor;
  settings_.weight = cfg.labWeight;
  settings_.angle = cfg.labAngle;
  settings_.size = cfg.labSize;
  settings_.text_size = run.setup.lab_text_size;
}

std::string Labels::field_or_empty(std::int32_t mslink, std::int16_t column) {
  return read_field(run_.out, run_.cfg.labEnt, mslink, column).value_or(std::string());
}

// The dxf columns of the row set the label settings for this label and the
// ones after it.
void Labels::take_dxf_settings(std::int32_t mslink) {
  const RunConfig& cfg = run_.cfg;
  const format::ElementView e = element_.view();
  element_type_ = -1;
  const std::string layer = field_or_empty(mslink, run_.setup.dxf_layer_col);
  settings_.justification = static_cast<std::int16_t>(layer == "SECTCORN" || layer == "SectCorn" ? 2 : 7);
  settings_.angle = std::atof(field_or_empty(mslink, run_.setup.dxf_angle_col).c_str());
  settings_.size = std::atof(field_or_empty(mslink, run_.setup.dxf_size_col).c_str());
  const std::int32_t size = truncated(settings_.size * run_.setup.uor_fact);
  settings_.text_size = {size, size};
  if (cfg.lab_same_level) settings_.level = static_cast<std::int16_t>(e.level());
  if (at_point_element_ && cfg.lab_color_same) settings_.color = static_cast<std::int16_t>(e.symbology().color);
}

// The label text of the element in the element buffer.
std::string Labels::label_text() {
  const RunConfig& cfg = run_.cfg;
  // The elevation needs no database row: every element gets its label.
  if (cfg.lab_zee) {
    const std::int32_t low = element_.view().range_value(kLowZ);
    return std::to_string(truncated((low - run_.setup.global_origin[2]) / run_.setup.uor_fact));
  }
  std::int32_t mslink = 0;
  if (toolkit::get_mslink(cfg.labEnt, element_.element_bytes(), &mslink) == 0) return {};
  if (cfg.lab_mslink || cfg.nv_mslink) return std::to_string(mslink);
  if (cfg.lab_dxf) take_dxf_settings(mslink);
  return field_or_empty(mslink, run_.setup.lab_col_no);
}

// The text of a two-dimensional text element becomes the label settings
// from here on: font, justification, symbology, angle and size.
void Labels::take_text_settings() {
  const std::uint8_t* element = element_.element();
  const format::ElementView e = element_.view();
  const format::LineSymbology symbology = e.symbology();
  settings_.font = element[kTextFont];
  settings_.justification = element[kTextJustification];
  settings_.color = static_cast<std::int16_t>(symbology.color);
  settings_.weight = static_cast<std::int16_t>(symbology.weight);
  settings_.style = static_cast<std::int16_t>(symbology.style);
  settings_.element_class = e.element_class();
  settings_.angle = long_at(element, kTextRotation) / kRotationUnitsPerDegree;
  settings_.text_size = {size_from_multiplier(long_at(element, kTextLengthMultiplier)),
                         size_from_multiplier(long_at(element, kTextHeightMultiplier))};
}

// Where a point element is labelled; a text of a two-dimensional file also
// hands its settings over.
std::array<std::int32_t, 3> Labels::point_position(int type) {
  const int dimen = run_.dimen();
  // The same origin (an ellipse's centre truncated) the extractor wrote for it.
  std::array<std::int32_t, 3> at{};
  if (const std::optional<format::Vertex> origin =
          format::element_origin(element_.view().record(), format::dimension_of(dimen)))
    at = {origin->x, origin->y, origin->z};
  if (type == el::text && dimen == 2) {
    std::int32_t reported[2] = {};
    std::int16_t status = 0;
    client::textchar(element_.words(), nullptr, nullptr, nullptr, nullptr, nullptr, reported, nullptr, &status);
    if (status == 0) at = {reported[0], reported[1], 0};
    take_text_settings();
  }
  return at;
}

// Places the label text along vertices[0 .. count-1] as the chain's first
// element asks for; returns the number of labels placement reports.
// `whole_size`: the etak label size starts from the whole part of the size.
int Labels::place_label(std::span<const std::int32_t> vertices, std::int32_t count, bool whole_size) {
  const RunConfig& cfg = run_.cfg;
  std::array<std::int16_t, toolkit::kAttributeBufferWords> attributes = source_.links.words;
  const std::uint16_t group = source_.graphic_group;
  std::array<std::int16_t, 2> placement{static_cast<std::int16_t>(group != 0 ? 1 : 2),
                                        static_cast<std::int16_t>(group)};
  // Level 0 asks for the element's own level; a text on level 0 would be
  // on no level at all.
  const bool own_level = settings_.level == 0;
  std::int16_t level = own_level && !cfg.etak ? static_cast<std::int16_t>(source_.level) : settings_.level;

  if (own_level && cfg.etak) {
    attributes[0] = 2;
    const int element_level = source_.level;
    attributes[4] = static_cast<std::int16_t>(element_level == 30 ? 50063 : 50037);
    level = static_cast<std::int16_t>(element_level == 30 ? 40 : element_level + 1);
    settings_.color = static_cast<std::int16_t>(source_.color);
    const double label_size = whole_size ? std::trunc(settings_.size) : settings_.size;
    std::int32_t size = truncated(label_size * run_.setup.uor_fact);
    if (level == 15 || level < 10) size = truncated(1.25 * size);
    settings_.text_size = {size, size};
  }
  if (text_.empty()) return 0;

  client::TextParameters parameters{
      settings_.text_size[0], settings_.text_size[1], settings_.font, 0, settings_.justification, 0};
  client::TextSymbology symbology{{settings_.element_class, settings_.style, settings_.weight, settings_.color}, 0, 0};
  const auto n = static_cast<std::int16_t>(std::min(count, std::int32_t{32767}));
  const auto dimen = static_cast<std::int16_t>(cfg.dimen);
  const SetupValues& v = run_.setup;
  const std::int16_t placed =
      cfg.dimen == 3
          ? toolkit::elm_label3d(run_.out, text_.c_str(), vertices, n, dimen, v.lab_dist_uor, v.lab_space_uor,
                                 &parameters, &symbology, level, placement.data(), cfg.label_pos_mode, settings_.angle,
                                 v.lab_off_uor.data(), attributes, diag, cfg.angShift)
          : toolkit::elm_label(run_.out, text_.c_str(), vertices, n, dimen, v.lab_dist_uor, v.lab_space_uor,
                               &parameters, &symbology, level, placement.data(), cfg.label_pos_mode, settings_.angle,
                               v.lab_off_uor.data(), attributes, diag, cfg.angShift, element_type_);
  counters_.labels_placed += placed;
  reset_graphic_group(run_);
  if (diag)
    print(run_.out, "\n%d)placed label %d-%d |%s|", counters_.labels_placed, placed, static_cast<int>(text_.size()),
          text_.c_str());
  return placed;
}

void Labels::delete_text() {
  const protocol::PositionWords words{element_.reply()[1], element_.reply()[2]};
  const std::int32_t block = protocol::block_of(words);
  const std::int16_t byte = protocol::byte_of(words);
  const std::int16_t flags = 0;
  std::int16_t status = 0;
  client::delete_element(&block, &byte, &flags, &status);
  if (status != 0) print(run_.out, "\nError deleting text element at %d/%d", block, byte);
}

void Labels::capture() {
  const format::ElementView e = element_.view();
  element_type_ = static_cast<std::int16_t>(e.type());
  text_ = label_text();
  source_.links.clear();
  toolkit::attr_link_check(run_.out, element_.element_bytes(), source_.links.words, &source_.links.next_free, 0, 0,
                           run_.cfg.remove_attr);
  source_.graphic_group = e.graphic_group();
  source_.level = e.level();
  source_.color = e.symbology().color;
}

void Labels::label_point_element(Pass pass) {
  if (!is_line_pass(pass)) return;
  const int type = element_.view().type();
  const std::array<std::int32_t, 3> at = point_position(type);
  at_point_element_ = true;
  capture();
  at_point_element_ = false;
  const int placed = place_label(at, 1, false);
  if (placed > 0 && run_.cfg.del17 && type == el::text) delete_text();
}

void Labels::label_piece(const ChainBuffer& chain, std::int32_t start, std::int32_t last, Pass pass,
                         WriteReason reason) {
  const bool line_pass = is_line_pass(pass);
  const bool whole_size = (line_pass && reason == WriteReason::end) || (!line_pass && reason == WriteReason::flush);
  place_label(chain.piece(start, last), last + 1, whole_size);
}

}  // namespace vornel::joiner
