/*
 * Turns the bytes of a design file into drawable elements. read_design checks the first word, then
 * walks the records, converting each into a fixed memory buffer that an ElementView reads.
 * read_figure turns each graphic type into plan points, or into a text origin, and elements
 * without a figure are dropped. How the walk ended becomes the design's ReadProblem, and where it
 * stopped becomes its end offset. live_bounds then gives the box of the elements not deleted.
 */
#include "tools/render/design_reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "format/conic_body.h"
#include "format/convert_element.h"
#include "format/design_header.h"
#include "format/element_header.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "format/record_walk.h"
#include "format/text_body.h"

namespace vornel::render {

namespace {

using format::Dimension;
namespace element = format::element;

// Multiplies degrees into radians; dividing by it turns radians into degrees.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Segments of a whole ellipse; an arc gets its share, at least a few.
constexpr double kSegmentsPerTurn = 96;
// Even a tiny arc is stroked with at least this many segments, so it still shows as a curve.
constexpr int kFewestArcSegments = 4;

// Drops the vertex's z and keeps x and y as doubles.
Point plan(const format::Vertex& v) { return {static_cast<double>(v.x), static_cast<double>(v.y)}; }

// True when no value is NaN or infinite; an empty list gives true.
bool finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

std::vector<Point> vertex_points(const format::StoredVertices& vertices) {
  std::vector<Point> points;
  points.reserve(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) points.push_back(plan(vertices[i]));
  return points;
}

// The turn in plan of the x axis under a stored 3-D rotation, in degrees.
double plan_turn(const std::array<std::int32_t, 4>& quaternion) {
  const std::array<double, 3> axis = format::rotate_by_quaternion(quaternion, 1, 0);
  // atan2 of the turned axis gives its plan angle in degrees, from -180 to 180: an axis turned to
  // (0, 1) gives 90.
  return std::atan2(axis[1], axis[0]) / kRadiansPerDegree;
}

// An ellipse or arc stroked into points along its outline.
std::optional<std::vector<Point>> conic_points(const format::ConicBody& body, Dimension dimension) {
  // 3-D conics carry their rotation as a quaternion and are reduced to the plan turn; 2-D ones
  // store the angle in degrees directly.
  const double rotation = dimension == Dimension::three ? plan_turn(body.quaternion) : body.rotation;
  const double start = body.arc ? body.start : 0;
  const double sweep = body.arc ? body.sweep : 360;
  if (!finite({body.origin[0], body.origin[1], body.primary_axis, body.secondary_axis, rotation, start, sweep}))
    return std::nullopt;
  // The sweep's size is clamped to one turn, and its sign is kept apart so that copysign below can
  // run a negative sweep clockwise.
  const double turn = std::clamp(std::abs(sweep), 0.0, 360.0);
  // A 90 degree arc gets ceil(24) = 24 segments and 25 points; a 10 degree arc's ceil(2.67) = 3 is
  // raised to 4; a whole ellipse gets 96.
  const int segments = std::max(kFewestArcSegments, static_cast<int>(std::ceil(turn / 360.0 * kSegmentsPerTurn)));
  const double c = std::cos(rotation * kRadiansPerDegree), s = std::sin(rotation * kRadiansPerDegree);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(segments) + 1);
  // A whole ellipse is closed by its figure, so its last point is not repeated.
  const int last = body.arc ? segments : segments - 1;
  // For a whole ellipse this gives 96 points, at 0 to 356.25 degrees in steps of 3.75.
  for (int i = 0; i <= last; ++i) {
    const double t = (start + std::copysign(turn, sweep) * i / segments) * kRadiansPerDegree;
    const double x = body.primary_axis * std::cos(t), y = body.secondary_axis * std::sin(t);
    // The point on the unrotated ellipse is turned by `rotation` and then moved to the centre.
    points.push_back({body.origin[0] + x * c - y * s, body.origin[1] + x * s + y * c});
  }
  return points;
}

bool read_text(const format::ElementView& view, Dimension dimension, DrawnElement& out) {
  const format::TextBody& body = format::text_body(dimension);
  const std::optional<format::Vertex> origin = format::element_origin(view, dimension);
  if (!origin || !view.holds(body.characters, 0)) return false;
  const auto height_multiplier = static_cast<std::int32_t>(view.long_at(body.height_multiplier));
  // The absolute value keeps the height non-negative; a stored multiplier of 2000 gives 12 UOR.
  out.text_height = std::abs(height_multiplier * 6.0 / 1000.0);
  out.text_rotation = dimension == Dimension::three
                          ? plan_turn(format::quaternion_at(view, body.rotation))
                          : static_cast<std::int32_t>(view.long_at(body.rotation)) / format::kAngleUnitsPerDegree;
  const std::span<const std::uint8_t> bytes = view.bytes();
  // The stored count is cut to the bytes that remain after the characters start, so a count larger
  // than the record never reads past the view.
  const std::size_t count = std::min<std::size_t>(bytes[body.character_count], bytes.size() - body.characters);
  for (const std::uint8_t c : bytes.subspan(body.characters, count)) {
    // Bytes outside printable ASCII become '?', one character each, so the count of characters is
    // kept.
    out.characters.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  out.points = {plan(*origin)};
  out.figure = Figure::text;
  return true;
}

// The element's figure; false when it has none to draw.
bool read_figure(const format::ElementView& view, Dimension dimension, DrawnElement& out) {
  switch (view.type()) {
    case element::line:
    case element::line_string:
    case element::curve:
    case element::shape:
      out.points = vertex_points(format::stored_vertices(view, dimension));
      // Only shapes close; lines, line strings and curves stay open.
      out.figure = view.type() == element::shape ? Figure::closed_line : Figure::open_line;
      return out.points.size() >= 2;
    case element::bspline_pole:
      // The figure stays at the default open_line, so the pole polygon is drawn open.
      out.points = vertex_points(format::counted_vertices(view, dimension));
      // An element with fewer than two points has nothing to stroke and is dropped.
      return out.points.size() >= 2;
    case element::ellipse:
    case element::arc: {
      const std::optional<format::ConicBody> body = format::read_conic(view, dimension);
      if (!body) return false;
      std::optional<std::vector<Point>> points = conic_points(*body, dimension);
      if (!points) return false;
      out.points = std::move(*points);
      out.figure = body->arc ? Figure::open_line : Figure::closed_line;
      return true;
    }
    case element::text:
      return read_text(view, dimension, out);
    default:
      return false;
  }
}

}  // namespace

Design read_design(std::span<const std::uint8_t> file) {
  Design design;
  // A file shorter than 4 bytes cannot hold the first word that is checked.
  if (file.size() < 4 || !format::is_design_file_start(format::get_word(file.data(), 0))) {
    design.problem = ReadProblem::not_a_design_file;
    return design;
  }
  const Dimension dimension = format::header_dimension(file);
  // One buffer is reused for every record; the view is cut to at most its 1600 bytes even when the
  // converted size reports more.
  std::array<std::uint8_t, 1600> memory{};
  const format::WalkResult walk = format::walk_records(file, [&](const format::FileRecord& record) {
    const std::size_t size = format::file_to_memory(record.bytes, memory, dimension);
    const format::ElementView view(std::span<const std::uint8_t>(memory).first(std::min(size, memory.size())));
    DrawnElement drawn;
    drawn.position = record.position;
    drawn.type = view.type();
    drawn.level = view.level();
    drawn.deleted = view.deleted();
    // Deleted elements are kept, with `deleted` set; only elements with no figure are left out.
    if (read_figure(view, dimension, drawn)) design.elements.push_back(std::move(drawn));
  });
  // Set whatever the ending, so that after a problem `end` marks where reading stopped.
  design.end = walk.at;
  switch (walk.end) {
    case format::WalkEnd::end_mark:
      break;
    case format::WalkEnd::runs_past_end:
      design.problem = ReadProblem::runs_past_end;
      break;
    case format::WalkEnd::no_end_mark:
      design.problem = ReadProblem::no_end_mark;
      break;
  }
  return design;
}

Bounds live_bounds(const Design& design) {
  Bounds bounds;
  for (const DrawnElement& e : design.elements) {
    if (!e.deleted) bounds.add(e);
  }
  return bounds;
}

}  // namespace vornel::render
