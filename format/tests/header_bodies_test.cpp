// The bodies of group headers and B-spline records, read back from records
// the builder made.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "format/header_bodies.h"
#include "format/radix50.h"
#include "format/record_builder.h"

namespace vornel::format {
namespace {

using Record = std::vector<std::uint8_t>;

// Finishes the body as a record of the given type with an empty range and default header fields,
// appends any linkage words, and keeps only the memory form, which is what ElementView reads.
Record finished(RecordBuilder& builder, int type, std::span<const std::uint16_t> linkage_words = {}) {
  return builder.finish(type, false, {}, {}, linkage_words).memory;
}

TEST(HeaderBodies, GroupHeadersByName) {
  RecordBuilder chain(Dimension::two);
  // The chain body is the total length, 57, then the component count, 4; the readers must find
  // them in that order.
  chain.u16(57);
  chain.u16(4);
  const Record chain_record = finished(chain, element::complex_chain);
  EXPECT_EQ(complex_total_length(ElementView(chain_record)), 57);
  EXPECT_EQ(complex_component_count(ElementView(chain_record)), 4);

  RecordBuilder node(Dimension::three);
  TextNodeFields fields;
  fields.components = 3;
  fields.font = 7;
  fields.justification = 12;
  node.text_node(fields);
  const Record node_record = finished(node, element::text_node);
  const ElementView node_view(node_record);
  EXPECT_EQ(complex_component_count(node_view), 3);
  EXPECT_EQ(text_node_font(node_view), 7);
  EXPECT_EQ(text_node_justification(node_view), 12);

  RecordBuilder cell(Dimension::two);
  cell.zero(4);
  const Radix50Words name = encode_radix50("TREE").words;
  cell.u16(name[0]);
  cell.u16(name[1]);
  const Record cell_record = finished(cell, element::cell_header);
  EXPECT_EQ(decode_radix50(cell_name(ElementView(cell_record))), "TREE");
  // Cut before the name: no name.
  EXPECT_EQ(decode_radix50(cell_name(ElementView(std::span(cell_record).first(45)))), "");
}

TEST(HeaderBodies, BsplineCurveHeaderFlagsAndCounts) {
  const std::array<UorPoint, 6> poles{};
  const std::array<double, 2> knots{0.25, 0.5};
  const std::array<double, 6> weights{1, 1, 1, 1, 1, 1};
  // Builds the fields for one case; the counts expected below are the sizes of the spans passed,
  // and a curve counts as rational only when weights are given.
  const auto curve = [&](int order, bool closed, std::span<const UorPoint> pole_span, std::span<const double> knot_span,
                         std::span<const double> weight_span) {
    BsplineFields fields;
    fields.order = order;
    fields.closed = closed;
    fields.poles = pole_span;
    fields.knots = knot_span;
    fields.weights = weight_span;
    return fields;
  };
  struct Case {
    BsplineFields fields;
    BsplineCurveHeader expected;
  } cases[] = {
      {curve(4, false, poles, knots, {}), {4, false, false, 6, 2}},
      {curve(15, true, poles, {}, weights), {15, true, true, 6, 0}},
      {curve(2, true, std::span(poles).first(2), {}, {}), {2, true, false, 2, 0}},
  };
  for (const Case& c : cases) {
    RecordBuilder builder(Dimension::two);
    builder.bspline_header(c.fields, 0);
    const BsplineCurveHeader read = bspline_curve_header(ElementView(finished(builder, element::bspline_curve)));
    EXPECT_EQ(read.order, c.expected.order) << c.fields.order;
    EXPECT_EQ(read.closed, c.expected.closed) << c.fields.order;
    EXPECT_EQ(read.rational, c.expected.rational) << c.fields.order;
    EXPECT_EQ(read.poles, c.expected.poles) << c.fields.order;
    EXPECT_EQ(read.knots, c.expected.knots) << c.fields.order;
  }
}

TEST(HeaderBodies, StoredValuesStopAtTheLinkagesAndTheBytes) {
  RecordBuilder builder(Dimension::two);
  // unit_fraction turns a fraction into the 32-bit value the record stores; the expected list is
  // built the same way, so only where the values lie is tested.
  builder.i32(unit_fraction(0.25));
  builder.i32(unit_fraction(-0.5));
  // These linkage words follow the two values, so the reader must stop at the linkage area instead
  // of taking its words as a third value.
  const std::array<std::uint16_t, 4> linkage{0x1002, 0x0001, 0x0002, 0x0003};
  const Record record = finished(builder, element::bspline_knot, linkage);
  const std::vector<std::int32_t> both{unit_fraction(0.25), unit_fraction(-0.5)};
  EXPECT_EQ(bspline_stored_values(ElementView(record)), both);
  // Cut to 46 bytes, the record holds the first value whole but not the second, and at 30 bytes it
  // holds neither: a partial value is left out.
  EXPECT_EQ(bspline_stored_values(ElementView(std::span(record).first(46))), std::vector<std::int32_t>{both[0]});
  EXPECT_TRUE(bspline_stored_values(ElementView(std::span(record).first(30))).empty());
}

}  // namespace
}  // namespace vornel::format
