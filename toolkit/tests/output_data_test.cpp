// output_data and the zinger flags against a real dgnhost: every output kind
// within the element limits, checked with dgntool dump.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "toolkit/output/output_data.h"
#include "toolkit/tests/case_name.h"
#include "toolkit/tests/design_fixture.h"
#include "toolkit/weed/weed_data.h"
#include "toolkit/zinger/design_zinger_flags.h"

namespace vornel::toolkit {
namespace {

// The level passed to every call; only the zero-length cases with a nonzero count end up on
// another level, 63.
constexpr int16_t kLevel = 10;

// count vertices along the x axis, 10 apart (with z = 7 in three dimensions).
std::vector<int32_t> straight(int count, int dimension) {
  std::vector<int32_t> v;
  for (int i = 0; i < count; ++i) {
    v.push_back(i * 10);
    v.push_back(0);
    if (dimension == 3) v.push_back(7);
  }
  return v;
}

// Five vertices around a 100-unit square, the last repeating the first so that the chain closes.
std::vector<int32_t> closed_square(int dimension) {
  std::vector<int32_t> v;
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}) {
    v.push_back(x);
    v.push_back(y);
    if (dimension == 3) v.push_back(0);
  }
  return v;
}

// "type:level:vertices" of every written element; headers show 0 vertices.
std::vector<std::string> summary(const std::vector<DumpedElement>& elements) {
  std::vector<std::string> out;
  for (const auto& e : elements) {
    // A header such as the complex chain's shows as 12:10:0; a line string of 101 vertices shows
    // as 4:10:101.
    out.push_back(e.at("type") + ":" + e.at("level") + ":" + std::to_string(DesignFixture::vertex_count(e)));
  }
  return out;
}

// One output_data call: the chain, the output kind and its options, then what the call should
// return, count and write.
struct OutputCase {
  const char* what;
  int16_t dimension;
  std::vector<int32_t> chain;
  int16_t kind;
  int16_t whole_pieces = 0;
  int16_t complex_flag = 0;
  // With 0 the element limit applies; in the cases a line string then holds up to 101 vertices and
  // a curve 97.
  int16_t max_vertices = 0;
  // zero_count and zero_level decide the fate of zero-length pieces; zero_count_after is the value
  // the call leaves in zero_count.
  int16_t zero_count = 0;
  int16_t zero_level = 0;
  // expected
  int32_t returned;
  // Elements written, headers not counted: the complex chain of three pieces writes four entries
  // but counts 3.
  int32_t elements;
  std::vector<std::string> written;
  int16_t zero_count_after = 0;
};

class OutputData : public DesignFixture, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputData, WritesThePiecesTheChainNeeds) {
  const auto& c = GetParam();
  open("dimension " + std::to_string(c.dimension) + "\n");
  // Mode {2, 0} and the link array {0, -1} are used wherever a case does not test them.
  const int16_t mode[2] = {2, 0};
  const std::array<int16_t, 2> no_links{0, -1};
  // Class, style, weight and colour, in that order; the checks below require weight 2 and colour 3
  // to come back unchanged.
  client::Symbology symbology{0, 1, 2, 3};
  int32_t elements = 0;
  int16_t zero_count = c.zero_count;
  int16_t status = -1;
  // The index of the final vertex: the chain's words divided by the dimension, less one, so 250
  // two-dimensional vertices give 249.
  const auto last = static_cast<int32_t>(c.chain.size() / static_cast<size_t>(c.dimension)) - 1;
  // The result is the index of the last vertex written: 250 vertices in pieces of 101, 101 and 50
  // share end vertices at 100 and 200 and finish at 249.
  const int32_t returned =
      output_data(console_, last, c.chain, c.whole_pieces, c.complex_flag, c.kind, &elements, &zero_count, c.zero_level,
                  kLevel, mode, no_links, &symbology, c.max_vertices, c.dimension, nullptr, 0, 0, last + 1, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(returned, c.returned);
  EXPECT_EQ(elements, c.elements);
  EXPECT_EQ(zero_count, c.zero_count_after);
  EXPECT_EQ(symbology.weight, 2);
  EXPECT_EQ(symbology.color, 3);
  EXPECT_EQ(summary(close_and_dump()), c.written);
}

// Consecutive pieces share a vertex. With whole_pieces set, the 50-vertex tail is dropped and 200
// is returned, and 50 vertices alone write nothing and return 0. A maximum of 50 splits 99
// vertices at vertex 49. Curves hold 97 chain vertices per element, and the dump counts four more
// (97 to 101, 24 to 28); a two-vertex curve gains a middle vertex, giving 3 + 4 = 7. Two equal
// vertices form a zero-length piece: a count of 1 moves it to level 63, a count of 2 drops it, and
// each raises the count by one, while a count of 0 writes a plain line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputData,
    ::testing::Values(
        OutputCase{"closed_2d_shape", 2, closed_square(2), kOutputShape, 0, 0, 0, 0, 0, 4, 1, {"6:10:5"}},
        OutputCase{"short_line_string", 2, straight(5, 2), kOutputLineString, 0, 0, 0, 0, 0, 4, 1, {"4:10:5"}},
        OutputCase{"two_vertices_make_a_line", 2, straight(2, 2), kOutputLineString, 0, 0, 0, 0, 0, 1, 1, {"3:10:2"}},
        OutputCase{"long_chain_in_pieces",
                   2,
                   straight(250, 2),
                   kOutputLineString,
                   0,
                   0,
                   0,
                   0,
                   0,
                   249,
                   3,
                   {"4:10:101", "4:10:101", "4:10:50"}},
        OutputCase{"whole_pieces_only",
                   2,
                   straight(250, 2),
                   kOutputLineString,
                   1,
                   0,
                   0,
                   0,
                   0,
                   200,
                   2,
                   {"4:10:101", "4:10:101"}},
        OutputCase{"shorter_than_one_whole_piece", 2, straight(50, 2), kOutputLineString, 1, 0, 0, 0, 0, 0, 0, {}},
        OutputCase{"grouped_as_complex_chain",
                   2,
                   straight(250, 2),
                   kOutputLineString,
                   0,
                   1,
                   0,
                   0,
                   0,
                   249,
                   3,
                   {"12:10:0", "4:10:101", "4:10:101", "4:10:50"}},
        OutputCase{
            "one_piece_never_grouped", 2, straight(101, 2), kOutputLineString, 0, 1, 0, 0, 0, 100, 1, {"4:10:101"}},
        OutputCase{"maximum_vertices_per_element",
                   2,
                   straight(99, 2),
                   kOutputLineString,
                   0,
                   0,
                   50,
                   0,
                   0,
                   98,
                   2,
                   {"4:10:50", "4:10:50"}},
        OutputCase{"maximum_beyond_an_element_is_cut",
                   2,
                   straight(150, 2),
                   kOutputLineString,
                   0,
                   0,
                   200,
                   0,
                   0,
                   149,
                   2,
                   {"4:10:101", "4:10:50"}},
        OutputCase{"curves_hold_97_vertices",
                   2,
                   straight(120, 2),
                   kOutputCurve,
                   0,
                   0,
                   0,
                   0,
                   0,
                   119,
                   2,
                   {"11:10:101", "11:10:28"}},
        OutputCase{
            "two_vertex_curve_gets_a_middle_vertex", 2, straight(2, 2), kOutputCurve, 0, 0, 0, 0, 0, 1, 1, {"11:10:7"}},
        OutputCase{"bspline_poles", 2, straight(6, 2), 5, 0, 0, 0, 0, 0, 5, 1, {"27:10:0", "21:10:6"}},
        OutputCase{
            "zero_length_piece_moves_level", 2, {5, 5, 5, 5}, kOutputLineString, 0, 0, 0, 1, 63, 1, 1, {"4:63:2"}, 2},
        OutputCase{"zero_length_piece_dropped", 2, {5, 5, 5, 5}, kOutputLineString, 0, 0, 0, 2, 0, 1, 1, {}, 3},
        OutputCase{"zero_length_handling_off_writes_a_line",
                   2,
                   {5, 5, 5, 5},
                   kOutputLineString,
                   0,
                   0,
                   0,
                   0,
                   63,
                   1,
                   1,
                   {"3:10:2"}},
        OutputCase{
            "zero_length_curve_moves_level", 2, {5, 5, 5, 5}, kOutputCurve, 0, 0, 0, 1, 63, 1, 1, {"11:63:7"}, 2},
        OutputCase{
            "zero_length_curve_handling_off_is_a_line", 2, {5, 5, 5, 5}, kOutputCurve, 0, 0, 0, 0, 0, 1, 1, {"3:10:2"}},
        OutputCase{"three_dimensional_pieces",
                   3,
                   straight(150, 3),
                   kOutputLineString,
                   0,
                   1,
                   0,
                   0,
                   0,
                   149,
                   2,
                   {"12:10:0", "4:10:101", "4:10:50"}}),
    CaseName{});

// Arguments shared by the single-design tests; status_ starts at -1 so a test can see whether a
// call set it.
class OutputDataDesign : public DesignFixture {
 protected:
  const int16_t mode_[2] = {2, 0};
  const std::array<int16_t, 2> no_links_{0, -1};
  int32_t elements_ = 0;
  int16_t zero_count_ = 0;
  int16_t status_ = -1;
};

TEST_F(OutputDataDesign, OpenOrThreeDimensionalShapeBecomesMarkedLineString) {
  for (const int16_t dimension : {int16_t{2}, int16_t{3}}) {
    SCOPED_TRACE(dimension);
    open("dimension " + std::to_string(dimension) + "\n");
    // Open in 2D (the last vertex moved), closed but 3D in 3D.
    auto chain = closed_square(dimension);
    // In 2D the last vertex moves from (0, 0) to (50, 0), so the chain no longer closes; the 3D
    // square stays closed.
    if (dimension == 2) chain[chain.size() - 2] = 50;
    client::Symbology symbology{0, 1, 2, 3};
    // Clear the console so that each dimension's message is checked on its own.
    console_.str("");
    EXPECT_EQ(output_data(console_, 4, chain, 0, 0, kOutputShape, &elements_, &zero_count_, 0, kLevel, mode_, no_links_,
                          &symbology, 0, dimension, nullptr, 0, 0, 5, 0, &status_),
              4);
    // The fallback line string is written with weight 3 and colour 4, one above the given weight 2
    // and colour 3, while the caller's symbology is left unchanged; the result, 4, is the last
    // index.
    EXPECT_EQ(console_.str(),
              "\nElement could not be placed as shape due to lack of closure\n Element placed as linestring of "
              "color 4 with weight 3\n");
    EXPECT_EQ(symbology.weight, 2);
    EXPECT_EQ(symbology.color, 3);
    const auto written = close_and_dump();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].at("type"), "4");
    EXPECT_EQ(written[0].at("weight"), "3");
    EXPECT_EQ(written[0].at("color"), "4");
  }
}

TEST_F(OutputDataDesign, ElementsCarryModeLinkagesSymbologyAndMidpoint) {
  open("dimension 2\n");
  const int16_t grouped[2] = {1, 9};
  // These link words reach the dump as one database link, db:12/345, and the 9 of mode {1, 9}
  // appears as gg.
  const std::array<int16_t, 6> links{1, -1, 0x0000, 12, 345, 0};
  client::Symbology symbology{2, 3, 4, 5};
  const std::vector<int32_t> chain{0, 0, 7, 11};
  EXPECT_EQ(output_data(console_, 1, chain, 0, 0, kOutputCurve, &elements_, &zero_count_, 0, kLevel, grouped, links,
                        &symbology, 0, 2, nullptr, 0, 0, 2, 0, &status_),
            1);
  EXPECT_EQ(status_, 0);
  const auto written = close_and_dump();
  ASSERT_EQ(written.size(), 1u);
  const auto& curve = written[0];
  // The host adds the control vertices; the curve runs through 3,5
  // (3.5 and 5.5 truncated).
  EXPECT_NE(curve.at("vertices").find(";0,0;3,5;7,11;"), std::string::npos);
  EXPECT_EQ(curve.at("gg"), "9");
  EXPECT_EQ(curve.at("links"), "db:12/345");
  // Symbology {2, 3, 4, 5} reaches the element as class, style, weight and colour.
  EXPECT_EQ(curve.at("class"), "2");
  EXPECT_EQ(curve.at("style"), "3");
  EXPECT_EQ(curve.at("weight"), "4");
  EXPECT_EQ(curve.at("color"), "5");
}

TEST_F(OutputDataDesign, BadCallsWriteNothing) {
  open("dimension 2\n");
  client::Symbology symbology{};
  const std::vector<int32_t> chain = straight(3, 2);
  // A negative last index: nothing, result 0, status untouched.
  EXPECT_EQ(output_data(console_, -1, chain, 0, 0, 1, &elements_, &zero_count_, 0, kLevel, mode_, no_links_, &symbology,
                        0, 2, nullptr, 0, 0, 0, 0, &status_),
            0);
  EXPECT_EQ(status_, -1);
  // A last index beyond the array is refused instead of read past.
  EXPECT_EQ(output_data(console_, 10, chain, 0, 0, 1, &elements_, &zero_count_, 0, kLevel, mode_, no_links_, &symbology,
                        0, 2, nullptr, 0, 0, 0, 0, &status_),
            0);
  // This refusal prints a message and sets a nonzero status, and no element reaches the file.
  EXPECT_NE(console_.str(), "");
  EXPECT_NE(status_, 0);
  EXPECT_EQ(elements_, 0);
  EXPECT_TRUE(close_and_dump().empty());
}

TEST_F(OutputDataDesign, PlacementErrorIsPrintedAndReachesTheCaller) {
  // With the design file closed every placement fails; each failure is
  // printed and the status of the last one reaches the caller.
  open("dimension 2\n");
  // Closing the design here makes every later placement fail.
  close_and_dump();
  client::Symbology symbology{};
  const auto chain = straight(150, 2);
  // Kind 5 places B-splines; 150 vertices need two elements, so two failures are printed with the
  // same status, both still count in elements_, and 149 is returned just as after a success.
  EXPECT_EQ(output_data(console_, 149, chain, 0, 0, 5, &elements_, &zero_count_, 0, kLevel, mode_, no_links_,
                        &symbology, 0, 2, nullptr, 0, 0, 0, 0, &status_),
            149);
  const std::string printed = console_.str();
  EXPECT_NE(status_, 0);
  const std::string once = "\nError " + std::to_string(status_) + " placing B-SPLINE\n";
  EXPECT_EQ(printed, once + once);
  EXPECT_EQ(elements_, 2);
}

TEST_F(OutputDataDesign, ZingerFlagsAreEllipsesAtTheTurningVertices) {
  for (const int16_t dimension : {int16_t{2}, int16_t{3}}) {
    SCOPED_TRACE(dimension);
    open("dimension " + std::to_string(dimension) + "\n");
    std::vector<int32_t> chain;
    // The chain runs out to (100, 0), doubles back to (0, 1) and runs out again to (100, 1), so
    // vertices 1 and 2 are sharp reversals.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {100, 0}, {0, 1}, {100, 1}}) {
      chain.push_back(x);
      chain.push_back(y);
      if (dimension == 3) chain.push_back(20);
    }
    int32_t last = 3, in = 0, out = 0, zingers = 0;
    float angle = -10.0f;
    const double origin[2] = {0.0, 0.0};
    DesignZingerFlags flags;
    const auto weeder = dimension == 2 ? weed_data : weed_data3d;
    // Level 33 and the 40.0 argument reappear in the ellipses as their level and first axis; the
    // weed reports two zingers and keeps last at 3.
    EXPECT_EQ(weeder(console_, chain, &last, 0.0f, 0.0f, &angle, 0, &in, &out, 33, 40.0, &zingers, 1.0, origin, &flags),
              weed_done);
    EXPECT_EQ(zingers, 2);
    EXPECT_EQ(last, 3);
    const auto written = close_and_dump();
    ASSERT_EQ(written.size(), 2u);
    // In 3D the origins carry the chain's z of 20.
    const std::string z = dimension == 3 ? ",20" : "";
    for (size_t i = 0; i < 2; ++i) {
      const auto& e = written[i];
      EXPECT_EQ(e.at("type"), "15");
      EXPECT_EQ(e.at("level"), "33");
      EXPECT_EQ(e.at("style"), "2");
      EXPECT_EQ(e.at("weight"), "1");
      EXPECT_EQ(e.at("color"), "1");
      EXPECT_EQ(e.at("class"), "0");
      EXPECT_EQ(e.at("axes"), "40,30");
      EXPECT_EQ(e.at("links"), "-");
    }
    EXPECT_EQ(written[0].at("origin"), "100,0" + z);
    EXPECT_EQ(written[1].at("origin"), "0,1" + z);
    // The rotation is checked only in two dimensions.
    if (dimension == 2) {
      EXPECT_EQ(written[0].at("rotation"), "45");
    }
  }
}

}  // namespace
}  // namespace vornel::toolkit
