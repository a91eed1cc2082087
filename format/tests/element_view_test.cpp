// The typed element view, the one vertex dispatch over the element kinds and
// the reading of a B-spline curve's components.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "format/bspline_components.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "format/record_builder.h"

namespace vornel::format {
namespace {

using Record = std::vector<std::uint8_t>;

// Returns the memory form of the finished record; attributes and range default to empty.
Record built(RecordBuilder& builder, int type, const RecordAttributes& attributes = {}, const UorBox& range = {}) {
  return builder.finish(type, false, range, attributes, {}).memory;
}

Record vertex_record(int type, Dimension dimension, const std::vector<UorPoint>& points) {
  RecordBuilder builder(dimension);
  // A line gets bare points; every other type gets vertex_list.
  if (type == element::line) {
    builder.points(points);
  } else {
    builder.vertex_list(points);
  }
  return built(builder, type);
}

// Point i is (100 + i, -200 - i, 7 * i), so point 3 is (103, -203, 21).
std::vector<UorPoint> numbered(std::size_t count) {
  std::vector<UorPoint> points;
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::int32_t>(i);
    points.push_back({100 + n, -200 - n, 7 * n});
  }
  return points;
}

TEST(ElementView, ReadsTheHeaderFieldsByName) {
  RecordBuilder builder(Dimension::three);
  builder.vertex_list(numbered(3));
  UorBox range;
  range.add(-5, 10, -70000);
  range.add(40, 50, 60);
  // The range is low -5, 10, -70000 and high 40, 50, 60; range_value counts 0 to 5 through them.
  Record record =
      built(builder, element::line_string,
            {.level = 17, .graphic_group = 4321, .properties = 0x0405, .style = 3, .weight = 21, .color = 200}, range);
  // The complex bit is set by hand after building, on top of type and level.
  put_word(record.data(), 0, static_cast<std::uint16_t>(get_word(record.data(), 0) | kComplexBit));

  const ElementView view(record);
  EXPECT_EQ(view.type(), element::line_string);
  EXPECT_EQ(view.level(), 17);
  EXPECT_TRUE(view.complex_component());
  EXPECT_FALSE(view.deleted());
  EXPECT_EQ(view.words_to_follow(), record.size() / 2 - 2);
  EXPECT_EQ(view.graphic_group(), 4321);
  EXPECT_EQ(view.properties(), 0x0405);
  // Properties 0x0405 give element class 5.
  EXPECT_EQ(view.element_class(), 5);
  EXPECT_EQ(view.symbology(), (LineSymbology{3, 21, 200}));
  EXPECT_EQ(encode_symbology(view.symbology()), view.symbology_word());
  EXPECT_EQ(view.range_value(0), -5);
  EXPECT_EQ(view.range_value(2), -70000);
  EXPECT_EQ(view.range_value(5), 60);
  // The elevation tests read the word pair in order with bit 31 cleared.
  EXPECT_EQ(view.range_in_order(5), 60);
  EXPECT_EQ(view.range_in_order(2), -70000 & 0x7FFFFFFF);
  // No linkage was added, so the linkage area is empty.
  EXPECT_EQ(view.linkage_area().first, view.linkage_area().end);
}

TEST(ElementView, FieldsBeyondTheBytesReadAsZero) {
  Record record = vertex_record(element::line, Dimension::two, numbered(2));
  // 30 bytes hold the first word but not the graphic group or symbology, which read as 0.
  const ElementView cut{std::span(record).first(30)};
  EXPECT_EQ(cut.type(), element::line);
  EXPECT_EQ(cut.graphic_group(), 0);
  EXPECT_EQ(cut.symbology_word(), 0);
  EXPECT_FALSE(cut.has_header());
  // A single byte cannot hold the first word, which reads as 0.
  EXPECT_EQ(ElementView(std::span(record).first(1)).first_word(), 0);

  // A buffer longer than the record: the record ends at its words-to-follow.
  record.resize(record.size() + 64, 0xAB);
  const ElementView buffer(record);
  // The 64 trailing 0xAB bytes lie past words-to-follow and are not part of the record.
  EXPECT_EQ(buffer.record().bytes().size(), record.size() - 64);
  // Three bytes do not hold the whole words-to-follow word, so the record is empty.
  EXPECT_EQ(record_bytes(std::span(record).first(3)).size(), 0u);
}

// Which callback the dispatch chose and what it handed over.
struct Visit {
  std::string callback;
  std::vector<Vertex> vertices;
  // declared and complete are set only by stored; the defaults stand for the other callbacks.
  std::size_t declared = 0;
  bool complete = true;
  VertexKind kind = VertexKind::none;
};

// Keeps what the last callback that ran was given.
class RecordingVisitor final : public VertexVisitor {
 public:
  Visit visit;
  void stored(const StoredVertices& v) override {
    visit.callback = "stored";
    for (std::size_t i = 0; i < v.size(); ++i) visit.vertices.push_back(v[i]);
    visit.declared = v.declared();
    visit.complete = v.complete();
  }
  void origin(const std::optional<Vertex>& origin) override {
    // An empty optional gets its own callback name, so a missing origin is told apart from a
    // present one.
    visit.callback = origin ? "origin" : "origin missing";
    if (origin) visit.vertices.push_back(*origin);
  }
  void stroked(VertexKind kind) override {
    visit.callback = "stroked";
    visit.kind = kind;
  }
  void bspline_curve() override { visit.callback = "bspline"; }
  void complex_chain() override { visit.callback = "complex chain"; }
  void no_vertices() override { visit.callback = "none"; }
};

Visit visited(std::span<const std::uint8_t> record, Dimension dimension, bool stroke_curves) {
  RecordingVisitor visitor;
  visit_vertices(ElementView(record), dimension, stroke_curves, visitor);
  return visitor.visit;
}

std::vector<Vertex> as_vertices(const std::vector<UorPoint>& points, Dimension dimension) {
  std::vector<Vertex> out;
  // In 2-D the dispatch gives z as 0, so the expected vertices drop it.
  for (const UorPoint& p : points) out.push_back({p.x, p.y, dimension == Dimension::three ? p.z : 0});
  return out;
}

TEST(VertexDispatch, StoredVerticesOfEveryLinearKind) {
  for (const Dimension dimension : {Dimension::two, Dimension::three}) {
    SCOPED_TRACE(coordinates_of(dimension));
    const std::vector<UorPoint> six = numbered(6);
    for (const int type : {element::line_string, element::shape}) {
      // Line strings and shapes are stored even with stroke_curves set; only curves change with
      // it.
      const Visit v = visited(vertex_record(type, dimension, six), dimension, true);
      EXPECT_EQ(v.callback, "stored");
      EXPECT_EQ(v.vertices, as_vertices(six, dimension));
    }
    const Visit line = visited(vertex_record(element::line, dimension, numbered(2)), dimension, false);
    // A line's two points come back as they were, with stroking off.
    EXPECT_EQ(line.vertices, as_vertices(numbered(2), dimension));

    // A curve by its vertices loses two control points at each end; a curve
    // to stroke goes to the caller.
    const Record curve = vertex_record(element::curve, dimension, six);
    const Visit by_vertices = visited(curve, dimension, false);
    EXPECT_EQ(by_vertices.callback, "stored");
    EXPECT_EQ(by_vertices.declared, 6u);
    // Six control points give only the middle two, six[2] and six[3], while declared still reports
    // 6.
    EXPECT_EQ(by_vertices.vertices, as_vertices({six[2], six[3]}, dimension));
    const Visit to_stroke = visited(curve, dimension, true);
    EXPECT_EQ(to_stroke.callback, "stroked");
    EXPECT_EQ(to_stroke.kind, VertexKind::curve);
  }
}

TEST(VertexDispatch, OriginsOfPointElements) {
  for (const Dimension dimension : {Dimension::two, Dimension::three}) {
    SCOPED_TRACE(coordinates_of(dimension));
    const bool three = dimension == Dimension::three;
    const UorPoint at{1234, -5678, 91};
    const Vertex expected{1234, -5678, three ? 91 : 0};

    TextFields text_fields;
    text_fields.origin = at;
    text_fields.characters = "AB";
    RecordBuilder text(dimension);
    text.text(text_fields);
    // Text and text node origins come back as stored, z dropped in 2-D.
    EXPECT_EQ(visited(built(text, element::text), dimension, false).vertices, std::vector{expected});

    TextNodeFields node_fields;
    node_fields.origin = at;
    RecordBuilder node(dimension);
    node.text_node(node_fields);
    EXPECT_EQ(visited(built(node, element::text_node), dimension, false).vertices, std::vector{expected});

    // An ellipse's centre is stored in doubles and truncated toward zero.
    RecordBuilder ellipse(dimension);
    // Truncation toward zero: 1234.9, -5678.9 and 91.5 become 1234, -5678 and 91, the expected
    // origin.
    ellipse.ellipse(10, 5, {}, {1234.9, -5678.9, 91.5});
    const Visit centre = visited(built(ellipse, element::ellipse), dimension, false);
    EXPECT_EQ(centre.callback, "origin");
    EXPECT_EQ(centre.vertices, std::vector{expected});

    // A cell header's origin follows its range and transformation matrix.
    RecordBuilder cell(dimension);
    // 52 or 80 zero bytes come first, so the origin's x lands at memory byte 92 or 120, as the
    // next check confirms.
    cell.zero(three ? 80 : 52);
    cell.point(at);
    const Record cell_record = built(cell, element::cell_header);
    EXPECT_EQ(get_long(cell_record.data(), three ? 120 : 92), 1234u);
    EXPECT_EQ(visited(cell_record, dimension, false).vertices, std::vector{expected});

    // A record that ends before its origin has none.
    EXPECT_EQ(visited(std::span(cell_record).first(three ? 124 : 96), dimension, false).callback, "origin missing");
  }
}

TEST(VertexDispatch, KindsTheHostProvides) {
  struct Case {
    int type;
    const char* callback;
  };
  const Case cases[] = {
      {element::arc, "stroked"},     {element::bspline_curve, "bspline"}, {element::complex_chain, "complex chain"},
      {element::group_data, "none"}, {element::complex_shape, "none"},    {element::bspline_pole, "none"}};
  for (const Case& c : cases) {
    RecordBuilder builder(Dimension::two);
    builder.zero(16);
    // 16 zero bytes give each record a body; only its type drives the dispatch.
    EXPECT_EQ(visited(built(builder, c.type), Dimension::two, false).callback, c.callback) << c.type;
  }
}

// Counts the record does not hold: the vertices that lie within the bytes
// are handed over, marked incomplete.
TEST(VertexDispatch, CountsBeyondTheBytes) {
  struct Case {
    const char* name;
    int type;
    std::size_t stored;  // vertices in the record
    std::size_t cut;     // bytes taken off its end
    std::size_t size;    // vertices handed over
    bool complete;
  };
  // In 2-D a vertex is 8 bytes. A curve hands over the points with two control points on each
  // side: seven points with the last cut still give indices 2 to 4, three; cutting three points
  // leaves 0 to 3 and hands over 2 and 3; four or fewer points give none.
  const Case cases[] = {
      {"line string whole", element::line_string, 5, 0, 5, true},
      {"line string short of one vertex", element::line_string, 5, 8, 4, false},
      {"line string short of half a vertex", element::line_string, 5, 4, 4, false},
      {"curve short of its last control point", element::curve, 7, 8, 3, false},
      {"curve short of an interior vertex", element::curve, 7, 24, 2, false},
      {"curve of four control points", element::curve, 4, 0, 0, true},
      {"curve of three points", element::curve, 3, 0, 0, true},
      {"line short of its end point", element::line, 2, 8, 1, false},
      {"line string without vertices", element::line_string, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    const Record record = vertex_record(c.type, Dimension::two, numbered(c.stored));
    // Cutting 4 bytes leaves half a vertex, which is not handed over, so the line string gives 4
    // either way.
    const Visit v = visited(std::span(record).first(record.size() - c.cut), Dimension::two, false);
    EXPECT_EQ(v.vertices.size(), c.size) << c.name;
    EXPECT_EQ(v.complete, c.complete) << c.name;
    EXPECT_EQ(v.declared, c.stored) << c.name;
  }
  // Every counted vertex, control points and poles included.
  const Record curve = vertex_record(element::curve, Dimension::two, numbered(7));
  // counted_vertices gives all seven control points, not just the interior ones.
  EXPECT_EQ(counted_vertices(ElementView(curve), Dimension::two).size(), 7u);
  const Record poles = vertex_record(element::bspline_pole, Dimension::three, numbered(4));
  // Pole 3 is numbered point 3, with z kept in 3-D.
  EXPECT_EQ(counted_vertices(ElementView(poles), Dimension::three)[3], (Vertex{103, -203, 21}));
}

// A source of records given in advance; it keeps what it is left.
class ListedRecords final : public ComponentSource {
 public:
  // The records move into a deque that is never added to afterwards, so the record each
  // ElementView is built from stays in place.
  explicit ListedRecords(std::vector<Record> records) : records_(records.begin(), records.end()) {}
  std::optional<ElementView> next_record() override {
    // After the last record the source reports none, as a file that ends.
    if (given_ == records_.size()) return std::nullopt;
    return ElementView(records_[given_++]);
  }
  // Only the type of a record handed back is kept, in order.
  void leave(const ElementView& record) override { left.push_back(record.type()); }

  std::size_t given() const { return given_; }
  std::vector<int> left;

 private:
  std::deque<Record> records_;
  std::size_t given_ = 0;
};

Record component(int type) {
  RecordBuilder builder(Dimension::two);
  // Eight zero bytes give each component a body; only its type matters here.
  builder.zero(8);
  return built(builder, type);
}

TEST(BsplineComponents, PolesKnotsAndWeightsUpToThree) {
  struct Case {
    const char* name;
    std::vector<int> following;
    std::vector<int> taken;
    std::vector<int> left;
  };
  // Poles (21), knots (26) and weights (28) are taken, at most three; the first other record is
  // handed back, and a fourth record is never asked for.
  const Case cases[] = {
      {"poles, knots, weights, then a line", {21, 26, 28, 3}, {21, 26, 28}, {}},
      {"poles then a line", {21, 3, 21}, {21}, {3}},
      {"a fourth component is not read", {21, 26, 28, 21}, {21, 26, 28}, {}},
      {"the file ends", {21}, {21}, {}},
      {"no component", {4}, {}, {4}},
      {"nothing follows", {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Record> records;
    for (const int type : c.following) records.push_back(component(type));
    ListedRecords source(records);
    const BsplineComponents components = read_bspline_components(source);
    std::vector<int> taken;
    for (const ElementView& record : components) taken.push_back(record.type());
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(source.left, c.left) << c.name;
    // No case requests more than three records from the source.
    EXPECT_LE(source.given(), 3u) << c.name;
  }
}

}  // namespace
}  // namespace vornel::format
