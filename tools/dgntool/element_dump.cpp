/*
 * Writes one line per element of a design file, as text or JSON, after a first line for the design
 * header. dump_design_file drives read_design_file. Its start callback stores the dimension in a
 * shared variable and writes the header line, and each visit turns an element into a DumpLine
 * through element_line. element_line writes the fields every element has, stops early for types
 * without a display header, then adds fields for each type through the helpers above it and ends
 * with the linkages. Every element line after the header depends on the dimension set by start.
 */
#include "tools/dgntool/element_dump.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "format/conic_body.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "format/header_bodies.h"
#include "format/linkages.h"
#include "format/radix50.h"
#include "format/scan_format.h"
#include "format/text_body.h"
#include "tools/dgntool/design_reading.h"
#include "tools/dgntool/dump_line.h"

namespace vornel::dgntool {
namespace {

using format::Dimension;
using format::get_long;

// Reads a 32-bit value from the memory-form record at a byte offset and treats it as signed.
std::int32_t memory_long(const std::uint8_t* m, std::size_t offset) {
  return static_cast<std::int32_t>(get_long(m, offset));
}

void conic(DumpLine& line, const format::ConicBody& body, Dimension dim) {
  const bool three = dim == Dimension::three;
  // The origin keeps two or three coordinates by dimension, and that also sets how many
  // coordinates each end point gets below.
  const std::vector<double> origin(body.origin.begin(), body.origin.begin() + (three ? 3 : 2));
  line.numbers("origin", origin);
  line.numbers("axes", {body.primary_axis, body.secondary_axis});
  // Only 2D records store a rotation angle. In 3D the orientation is the body's quaternion, used
  // below only for the end points.
  if (!three) line.real("rotation", body.rotation);
  if (!body.arc) return;
  line.real("start", body.start);
  line.real("sweep", body.sweep);
  std::vector<std::vector<double>> ends;
  // The end points lie at the start angle and at start plus sweep, in degrees. For axes 10 and 5,
  // start 0, sweep 90, rotation 0 and origin (100,200), the ends are (110,200) and (100,205).
  for (const double angle : {body.start, body.start + body.sweep}) {
    const double t = angle * M_PI / 180.0;
    const double x = body.primary_axis * std::cos(t), y = body.secondary_axis * std::sin(t);
    std::array<double, 3> v;
    if (three) {
      v = format::rotate_by_quaternion(body.quaternion, x, y);
    } else {
      const double r = body.rotation * M_PI / 180.0;
      v = {x * std::cos(r) - y * std::sin(r), x * std::sin(r) + y * std::cos(r), 0};
    }
    std::vector<double> p;
    // Rounded to whole units. Adding 0.0 turns a negative zero into 0, so no "-0" is printed.
    for (std::size_t i = 0; i < origin.size(); ++i) p.push_back(std::round(origin[i] + v[i]) + 0.0);
    ends.push_back(p);
  }
  line.points("vertices", ends);
}

std::vector<double> coordinates(const format::Vertex& v, Dimension dim) {
  std::vector<double> p = {static_cast<double>(v.x), static_cast<double>(v.y)};
  // The z coordinate is added only in 3D.
  if (dim == Dimension::three) p.push_back(v.z);
  return p;
}

// Every vertex the record counts, as far as the record holds them.
void vertices(DumpLine& line, const format::ElementView& element, Dimension dim) {
  const format::StoredVertices stored = format::counted_vertices(element, dim);
  std::vector<std::vector<double>> pts;
  for (std::size_t i = 0; i < stored.size(); ++i) pts.push_back(coordinates(stored[i], dim));
  line.points("vertices", pts);
}

void origin(DumpLine& line, const format::ElementView& element, Dimension dim) {
  // A missing origin is written as the zero vertex, so the field is always present.
  line.numbers("origin", coordinates(format::element_origin(element, dim).value_or(format::Vertex{}), dim));
}

void text(DumpLine& line, std::span<const std::uint8_t> memory, std::size_t available, Dimension dim) {
  const std::uint8_t* m = memory.data();
  const format::TextBody& body = format::text_body(dim);
  // The size is multiplier * 6 / 1000 rounded: a multiplier of 5000 gives 30.
  const std::int32_t length_mult = memory_long(m, body.length_multiplier);
  const std::int32_t height_mult = memory_long(m, body.height_multiplier);
  line.integer("font", m[body.font]);
  line.integer("just", m[body.justification]);
  line.numbers("size", {std::round(length_mult * 6.0 / 1000.0), std::round(height_mult * 6.0 / 1000.0)});
  line.numbers("multipliers", {static_cast<double>(length_mult), static_cast<double>(height_mult)});
  if (dim == Dimension::three) {
    // The baseline's turn in plan; the stored quaternion shows any tilt.
    const std::array<double, 3> baseline =
        format::rotate_by_quaternion(format::quaternion_at(format::ElementView(memory), body.rotation), 1, 0);
    // The angle in plan of the rotated unit x axis. A baseline of (0,1) gives 90 degrees, and
    // rounding to six decimals plus 0.0 keeps the output stable and free of "-0".
    const double turn = std::atan2(baseline[1], baseline[0]) * 180.0 / M_PI;
    line.real("rotation", std::round(turn * 1e6) / 1e6 + 0.0);
    std::vector<double> quaternion;
    // The four stored quaternion longs are read at 4-byte steps from the rotation offset and
    // written as they are.
    for (std::size_t i = 0; i < 4; ++i)
      quaternion.push_back(static_cast<double>(memory_long(m, body.rotation + 4 * i)));
    line.numbers("quaternion", quaternion);
  } else {
    // A 2D angle is stored as a long in angle units and is turned into degrees here.
    line.real("rotation", memory_long(m, body.rotation) / format::kAngleUnitsPerDegree);
  }
  origin(line, format::ElementView(memory), dim);
  // The stored character count is capped at the bytes the conversion wrote past the characters'
  // offset, so it becomes 0 when none were written there.
  const std::size_t chars =
      std::min<std::size_t>(m[body.character_count], available > body.characters ? available - body.characters : 0);
  line.string("text", std::string(reinterpret_cast<const char*>(m + body.characters), chars));
}

void links(DumpLine& line, std::span<const std::uint8_t> record) {
  std::string json = "[";
  std::string txt;
  bool first = true;
  for (const format::Linkage& link : format::read_linkages(record)) {
    if (!first) {
      json += ',';
      txt += ',';
    }
    first = false;
    // Not user data gives "db", user data that is also a database linkage gives "user-db", and any
    // other gives "user".
    const char* kind = !link.is_user_data() ? "db" : link.is_database() ? "user-db" : "user";
    // Only the low 24 bits of mslink are written, in both forms.
    json += std::string("{\"kind\":\"") + kind + "\",\"entity\":" + std::to_string(link.entity) +
            ",\"mslink\":" + std::to_string(link.mslink & 0xFFFFFF) + ",\"user_id\":" + std::to_string(link.user_id) +
            ",\"words\":" + std::to_string(link.words) + "}";
    txt += std::string(kind) + ":" + std::to_string(link.entity) + "/" + std::to_string(link.mslink & 0xFFFFFF);
    // The text form shows user_id only for plain user linkages, while JSON always includes it.
    if (link.is_user_data() && !link.is_database()) txt += "#" + std::to_string(link.user_id);
  }
  // The text form is "-" when there are no linkages, so the field never has an empty value.
  line.raw("links", json + "]", txt.empty() ? "-" : txt);
}

DumpLine element_line(std::uint64_t at, std::span<const std::uint8_t> memory, std::size_t available, Dimension dim) {
  const format::ElementView element(memory);
  const int type = element.type();
  DumpLine line;
  line.integer("pos", static_cast<std::int64_t>(at));
  // The byte offset is also split into a block and a byte within it by ElementPosition.
  const format::ElementPosition position{static_cast<std::int64_t>(at)};
  line.integer("block", position.block());
  line.integer("byte", position.byte());
  line.integer("type", type);
  line.integer("level", element.level());
  line.flag("deleted", element.deleted());
  // These types get only the position, type, level, deleted flag and size, because there is no
  // display header to read.
  if (carries_no_display_header(type)) {
    // words counts the whole record: the words to follow plus the two words of the head.
    line.integer("words", element.words_to_follow() + 2);
    return line;
  }
  line.flag("complex", element.complex_component());
  line.integer("words", element.words_to_follow() + 2);
  line.integer("gg", element.graphic_group());
  const format::LineSymbology symbology = element.symbology();
  line.integer("class", element.element_class());
  // The low four bits of the properties are masked off.
  line.integer("props", element.properties() & 0xFFF0);
  line.integer("style", symbology.style);
  line.integer("weight", symbology.weight);
  line.integer("color", symbology.color);
  std::vector<double> range;
  for (std::size_t i = 0; i < 6; ++i) range.push_back(element.range_value(i));
  line.numbers("range", range);

  // A deleted element of these types is reduced to its header, so its body fields are skipped, but
  // its linkages are still listed.
  const bool header_only = element.deleted() && format::is_header_only_when_deleted(type);
  if (!header_only) {
    switch (type) {
      case format::element::line:
        vertices(line, element, dim);
        break;
      case format::element::line_string:
      case format::element::shape:
      case format::element::curve:
      case format::element::bspline_pole:
        // These variable-length types get a view limited to the bytes the conversion wrote, so the
        // counted vertices stop where the record does.
        vertices(line, format::ElementView(memory.first(available)), dim);
        break;
      case format::element::arc:
      case format::element::ellipse:
        conic(line, *format::read_conic(element, dim), dim);
        break;
      case format::element::text:
        text(line, memory, available, dim);
        break;
      case format::element::text_node:
        line.integer("components", format::complex_component_count(element));
        line.integer("font", format::text_node_font(element));
        line.integer("just", format::text_node_justification(element));
        origin(line, element, dim);
        break;
      case format::element::cell_header:
        line.string("name", format::decode_radix50(format::cell_name(element)));
        origin(line, element, dim);
        break;
      case format::element::complex_chain:
      case format::element::complex_shape:
        line.integer("total_length", format::complex_total_length(element));
        line.integer("components", format::complex_component_count(element));
        break;
      case format::element::bspline_curve: {
        const format::BsplineCurveHeader curve = format::bspline_curve_header(element);
        line.integer("order", curve.order);
        line.flag("closed", curve.closed);
        line.flag("rational", curve.rational);
        line.integer("poles", curve.poles);
        line.integer("knots", curve.knots);
        break;
      }
      case format::element::bspline_knot:
      case format::element::bspline_weight: {
        std::vector<double> values;
        for (const std::int32_t stored : format::bspline_stored_values(format::ElementView(memory.first(available))))
          values.push_back(std::round(stored / format::kUnitFraction * 1e6) / 1e6);
        line.numbers("values", values);
        break;
      }
      default:
        break;
    }
  }
  // Linkages are read only from the bytes the conversion wrote.
  links(line, memory.first(std::min(memory.size(), available)));
  return line;
}

void header_line(std::span<const std::uint8_t> file, Dimension dim, DumpFormat format, std::ostream& out) {
  DumpLine line;
  line.string("kind", "design");
  // The header line is kind=design followed by the dimension and, when present, the control
  // block's fields.
  line.append(design_header_fields(dim, control_block(file)));
  out << (format == DumpFormat::json ? line.json() : line.text()) << '\n';
}

}  // namespace

int dump_design_file(std::span<const std::uint8_t> file, const std::string& name, DumpFormat format, std::ostream& out,
                     std::ostream& errors) {
  Dimension dim = Dimension::two;
  return read_design_file(
      file, name, errors,
      [&](Dimension dimension) {
        dim = dimension;
        // start runs before any visit, so this line always comes first in the output.
        header_line(file, dim, format, out);
      },
      [&](const ElementRecord& record) {
        // dim was already set by start, so the element is read in the file's dimension.
        const DumpLine line = element_line(record.position, record.memory, record.available, dim);
        out << (format == DumpFormat::json ? line.json() : line.text()) << '\n';
      });
}

}  // namespace vornel::dgntool
