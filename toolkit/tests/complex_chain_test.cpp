// type12toVerts against a real dgnhost: complex chains of lines, line
// strings, curves, arcs and B-spline curves made by dgntool.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "client/operations/operations.h"
#include "protocol/status.h"
#include "toolkit/complex/type12_to_verts.h"
#include "toolkit/tests/case_name.h"
#include "toolkit/tests/design_fixture.h"

namespace vornel::toolkit {
namespace {

// The first element after the file's header element.
constexpr int32_t kFirstElement = 1536;

class ComplexChain : public DesignFixture {
 protected:
  std::array<uint16_t, 1024> header_{};
  std::vector<int32_t> out_ = std::vector<int32_t>(3 * 4000);
  int16_t count_ = -1;

  // Reads the chain header at kFirstElement and expands it.
  std::vector<int32_t> expand(int16_t dimension, int16_t stroke_curves = 0, int* result = nullptr) {
    read_header();
    const int r =
        type12toVerts(console_, header_, kFirstElement, out_, &count_, dimension, stroke_curves, -1.0, -1.0, -1.0, 0);
    if (result != nullptr) *result = r;
    return {out_.begin(), out_.begin() + count_ * dimension};
  }
  void read_header() {
    const int32_t file = 0, position = kFirstElement;
    ASSERT_EQ(client::ms_read_element(header_.data(), &file, &position), 0);
  }
};

struct ChainCase {
  const char* what;
  std::string components;
  std::vector<int32_t> expected;
};

class ComplexChainCases : public ComplexChain, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ComplexChainCases, ExpandsToOneContinuousChain) {
  const auto& c = GetParam();
  open("dimension 2\nchain level=3 {\n" + c.components + "}\n");
  EXPECT_EQ(expand(2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Joins, ComplexChainCases,
    ::testing::Values(
        ChainCase{
            "line_then_line_string", "line : 0 0 10 0\nlinestring : 10 0 20 0 20 10\n", {0, 0, 10, 0, 20, 0, 20, 10}},
        ChainCase{"line_string_stored_backward",
                  "line : 0 0 10 0\nlinestring : 20 10 20 0 10 0\n",
                  {0, 0, 10, 0, 20, 0, 20, 10}},
        ChainCase{"first_line_stored_backward",
                  "line : 10 0 0 0\nlinestring : 10 0 20 0 20 10\n",
                  {0, 0, 10, 0, 20, 0, 20, 10}},
        ChainCase{
            "both_stored_backward", "line : 10 0 0 0\nlinestring : 20 10 20 0 10 0\n", {0, 0, 10, 0, 20, 0, 20, 10}},
        ChainCase{"later_component_reversed",
                  "line : 0 0 10 0\nline : 10 0 20 0\nline : 30 0 20 0\n",
                  {0, 0, 10, 0, 20, 0, 30, 0}},
        ChainCase{"parallel_gap_joined_at_midpoint",
                  "line : 0 0 10 0\nline : 10 0 20 0\nline : 22 0 30 0\n",
                  {0, 0, 10, 0, 20, 0, 21, 0, 22, 0, 30, 0}},
        ChainCase{"one_unit_gap_adds_no_midpoint",
                  "line : 0 0 10 0\nline : 10 0 20 0\nline : 21 0 30 0\n",
                  {0, 0, 10, 0, 20, 0, 21, 0, 30, 0}},
        ChainCase{"crossing_ends_meet_at_the_crossing", "line : 0 0 10 0\nline : 8 -2 8 10\n", {0, 0, 8, 0, 8, 10}},
        ChainCase{"overshooting_third_component_cut_back",
                  "line : 0 0 10 0\nline : 10 0 10 10\nline : 12 8 0 8\n",
                  {0, 0, 10, 0, 10, 8, 0, 8}},
        ChainCase{"gap_at_the_start_turns_the_chain_and_meets_at_the_extensions",
                  "line : 0 0 10 0\nline : -1 5 -1 20\n",
                  {10, 0, -1, 0, -1, 20}},
        ChainCase{"curve_by_its_vertices",
                  "line : 0 0 10 0\ncurve : -10 0 -5 0 10 0 20 0 30 0 40 0 50 5 60 5\n",
                  {0, 0, 10, 0, 20, 0, 30, 0, 40, 0}},
        ChainCase{"other_elements_add_nothing",
                  "line : 0 0 10 0\nellipse origin=5,5 axes=2,1\nline : 10 0 20 0\n",
                  {0, 0, 10, 0, 20, 0}}),
    CaseName{});

TEST_F(ComplexChain, ArcsCurvesAndBsplinesAreStrokedByTheHost) {
  open(
      "dimension 2\nchain {\n"
      "line : 0 0 1000 0\n"
      "arc origin=1000,1000 axes=1000,1000 start=270 sweep=90\n"
      "curve : 2000 800 2000 900 2000 1000 2000 2000 3000 3000 3000 3100 3000 3200\n"
      "bspline order=3 {\npoles : 3000 3000 4000 4000 5000 3000 6000 4000\n}\n"
      "}\n");
  const auto chain = expand(2, 1);
  ASSERT_GE(count_, 8);
  EXPECT_EQ((std::vector<int32_t>{chain[0], chain[1], chain[2], chain[3]}), (std::vector<int32_t>{0, 0, 1000, 0}));
  EXPECT_EQ(chain[chain.size() - 2], 6000);
  EXPECT_EQ(chain[chain.size() - 1], 4000);
  // Stroked pieces follow one another: no step is longer than the longest
  // stored segment, so nothing was joined out of order.
  for (size_t i = 2; i < chain.size(); i += 2) {
    const double dx = chain[i] - chain[i - 2], dy = chain[i + 1] - chain[i - 1];
    EXPECT_LE(dx * dx + dy * dy, 1000.0 * 1000.0 * 2.0 + 1.0) << "vertex " << i / 2;
  }
}

// A B-spline of order 5 with three poles: the host refuses every stroke.
// The one retry rule strokes once at the given tolerance and then from 2.5
// up by 1.25 while below 1,000,000: 59 strokes, each failure reported once.
TEST_F(ComplexChain, BsplineThatCannotBeStrokedEndsAtTheLargestRetryTolerance) {
  open("dimension 2\nchain {\nline : 0 0 10 0\nbspline order=5 {\npoles : 10 0 20 0 30 0\n}\n}\n");
  EXPECT_EQ(expand(2), (std::vector<int32_t>{0, 0, 10, 0}));
  const std::string printed = console_.str();
  const std::string refusal = "\nError " + std::to_string(protocol::kInvalidElement) + " in stroke_bspline";
  size_t refusals = 0;
  for (size_t at = printed.find(refusal); at != std::string::npos; at = printed.find(refusal, at + 1)) ++refusals;
  EXPECT_EQ(refusals, 59u) << printed;
  EXPECT_EQ(printed.size(), refusals * refusal.size()) << printed;

  // With the debug flag every retry is announced with the tolerance it
  // grows from, and the last stroke's tolerance closes the retries.
  console_.str("");
  read_header();
  int16_t count = 0;
  EXPECT_EQ(type12toVerts(console_, header_, kFirstElement, out_, &count, 2, 0, -1.0, -1.0, -1.0, 1), 0);
  const std::string traced = console_.str();
  EXPECT_NE(traced.find("WARNING - stroke_bspline at precision=2.500000 has returned 0 vertices"), std::string::npos);
  EXPECT_NE(traced.find("\nstroke_bspline has returned 0 vertices at precision=1044048.714880"), std::string::npos)
      << traced;
}

TEST_F(ComplexChain, ThreeDimensionalComponentsKeepTheirElevations) {
  open("dimension 3\nchain {\nline : 0 0 5 10 0 6\nlinestring : 20 10 0 20 0 7 10 0 6\n}\n");
  EXPECT_EQ(expand(3), (std::vector<int32_t>{0, 0, 5, 10, 0, 6, 20, 0, 7, 20, 10, 0}));
}

TEST_F(ComplexChain, ChainLongerThanTheOutputIsCutUnlessExpandedWhole) {
  open("dimension 2\nchain {\nline : 0 0 10 0\nlinestring : 10 0 20 0 20 10 30 10\n}\n");
  read_header();
  std::vector<int32_t> small(2 * 3);
  int16_t count = -1;
  EXPECT_EQ(type12toVerts(console_, header_, kFirstElement, small, &count, 2, 0, -1.0, -1.0, -1.0, 0), 1);
  EXPECT_NE(console_.str(), "");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(small, (std::vector<int32_t>{0, 0, 10, 0, 20, 0}));

  const std::optional<Vertices> whole = type12_vertices(console_, header_, kFirstElement, 2, 0, -1.0, -1.0, -1.0, 0);
  EXPECT_EQ(whole, (Vertices{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {30, 10, 0}}));
}

// A component count that claims more than the file holds: the read past the
// last component fails. Both entry points report it and return it to their
// caller, who ends the program after closing its session.
TEST_F(ComplexChain, UnreadableComponentIsReportedAndReturned) {
  open("dimension 2\nchain {\nline : 0 0 10 0\nline : 10 0 20 0\n}\n");
  read_header();
  header_[21] = 3;  // one component more than the file holds
  const std::string message = "\nError reading dgn file in 12 - type 3 at Block: ";

  int16_t count = -1;
  EXPECT_EQ(type12toVerts(console_, header_, kFirstElement, out_, &count, 2, 0, -1.0, -1.0, -1.0, 0),
            kComponentUnreadable);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(console_.str().starts_with(message)) << console_.str();

  console_.str("");
  EXPECT_EQ(type12_vertices(console_, header_, kFirstElement, 2, 0, -1.0, -1.0, -1.0, 0), std::nullopt);
  EXPECT_TRUE(console_.str().starts_with(message)) << console_.str();

  // The session is still usable: the intact chain expands afterwards.
  header_[21] = 2;
  EXPECT_EQ(type12_vertices(console_, header_, kFirstElement, 2, 0, -1.0, -1.0, -1.0, 0),
            (Vertices{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
}

}  // namespace
}  // namespace vornel::toolkit
