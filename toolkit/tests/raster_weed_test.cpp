/*
 * Checks extend_verts and weed_ras_verts, which rewrite a chain of x, y int32 pairs in place in
 * the caller's span, read and update its last vertex index, and return weed_done or an error code.
 * extend_verts inserts vertices at pixel spacing, and weed_ras_verts replaces one-pixel stairs and
 * straight runs with fewer vertices. The tests run each operation alone, then densify followed by
 * weed, then the limits, where an error must print a message and leave both the chain and its last
 * index untouched.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "toolkit/tests/case_name.h"
#include "toolkit/weed/raster_weed.h"

namespace vornel::toolkit {
namespace {

struct RasterCase {
  const char* what;
  std::vector<int32_t> chain;
  int32_t pixel;
  std::vector<int32_t> expected;
};

// Runs an operation on a buffer with room to spare and returns the used part.
template <typename Operation>
std::vector<int32_t> run(const std::vector<int32_t>& chain, int32_t pixel, Operation operation) {
  // Eight times the chain plus 64 words gives densifying room; the spare words start at -7 and are
  // cut away by the resize below.
  std::vector<int32_t> buffer(chain.size() * 8 + 64, -7);
  std::copy(chain.begin(), chain.end(), buffer.begin());
  // Two words per vertex, so a four-word chain has last index 1.
  auto last = static_cast<int32_t>(chain.size() / 2) - 1;
  std::ostringstream console;
  EXPECT_EQ(operation(console, &last, std::span<int32_t>(buffer), pixel), weed_done);
  EXPECT_EQ(console.str(), "");
  // Keep only the vertices up to the returned last index.
  buffer.resize(static_cast<size_t>(last + 1) * 2);
  return buffer;
}

class ExtendVerts : public testing::TestWithParam<RasterCase> {};

TEST_P(ExtendVerts, DensifiesToPixelSpacing) {
  const auto& c = GetParam();
  EXPECT_EQ(run(c.chain, c.pixel, extend_verts), c.expected);
}

// Points sit whole pixels apart along each segment, k pixels from its start for k from 1 up to
// floor(length / pixel) - 1, followed by the segment's end: 25 at pixel 10 gives 10 then 25, the
// diagonal of length 50 steps by (6, 8), and segments of 15 or 19 gain nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendVerts,
    testing::Values(RasterCase{"horizontal run", {0, 0, 100, 0}, 10, {0, 0,  10, 0,  20, 0,  30, 0,  40, 0,   50,
                                                                      0, 60, 0,  70, 0,  80, 0,  90, 0,  100, 0}},
                    RasterCase{"partial pixel step", {0, 0, 25, 0}, 10, {0, 0, 10, 0, 25, 0}},
                    RasterCase{"right to left", {40, 5, 0, 5}, 10, {40, 5, 30, 5, 20, 5, 10, 5, 0, 5}},
                    RasterCase{"vertical downward", {0, 0, 0, -30}, 10, {0, 0, 0, -10, 0, -20, 0, -30}},
                    RasterCase{"diagonal", {0, 0, 30, 40}, 10, {0, 0, 6, 8, 12, 16, 18, 24, 24, 32, 30, 40}},
                    RasterCase{"diagonal truncates toward zero",
                               {0, 0, -30, -40},
                               10,
                               {0, 0, -6, -8, -12, -16, -18, -24, -24, -32, -30, -40}},
                    RasterCase{"steps under two pixels untouched", {0, 0, 15, 0, 15, 19}, 10, {0, 0, 15, 0, 15, 19}},
                    RasterCase{"several segments", {0, 0, 20, 0, 20, 20}, 10, {0, 0, 10, 0, 20, 0, 20, 10, 20, 20}},
                    RasterCase{"single vertex", {3, 3}, 10, {3, 3}}),
    CaseName());

class WeedRasVerts : public testing::TestWithParam<RasterCase> {};

TEST_P(WeedRasVerts, ReplacesStaircasesAndKeepsCorners) {
  const auto& c = GetParam();
  EXPECT_EQ(run(c.chain, c.pixel, weed_ras_verts), c.expected);
}

// A one-pixel stair is replaced by the midpoints of its first and last steps, (5, 0) and (25, 20);
// between steps of three pixels the corner is kept, with the first step's midpoint (15, 0) added
// before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeedRasVerts,
    testing::Values(RasterCase{"straight run collapses", {0, 0, 10, 0, 20, 0, 30, 0, 40, 0}, 10, {0, 0, 40, 0}},
                    RasterCase{"pixel staircase becomes a diagonal",
                               {0, 0, 10, 0, 10, 10, 20, 10, 20, 20, 30, 20},
                               10,
                               {0, 0, 5, 0, 25, 20, 30, 20}},
                    RasterCase{
                        "corner between long steps kept", {0, 0, 30, 0, 30, 30}, 10, {0, 0, 15, 0, 30, 0, 30, 30}},
                    RasterCase{"two vertices on one slope unchanged", {0, 0, 30, 6}, 10, {0, 0, 30, 6}},
                    RasterCase{"single vertex unchanged", {4, 4}, 10, {4, 4}}),
    CaseName());

// (0,0)-(100,0)-(100,50) densifies to 11 points on the first segment and 5 more on the second, 16
// in all, which makes the last index 15.
TEST(RasterWeedChain, DensifyThenWeedRestoresAStraightRun) {
  std::vector<int32_t> buffer(400, 0);
  const std::vector<int32_t> chain{0, 0, 100, 0, 100, 50};
  std::copy(chain.begin(), chain.end(), buffer.begin());
  int32_t last = 2;
  std::ostringstream console;
  ASSERT_EQ(extend_verts(console, &last, buffer, 10), weed_done);
  EXPECT_EQ(last, 15);
  ASSERT_EQ(weed_ras_verts(console, &last, buffer, 10), weed_done);
  buffer.resize(static_cast<size_t>(last + 1) * 2);
  // The corner at (100,0) lies between two one-pixel steps, so the weeder
  // cuts it with the midpoints on either side.
  EXPECT_EQ(buffer, (std::vector<int32_t>{0, 0, 95, 0, 100, 5, 100, 50}));
}

// Errors leave the caller's chain exactly as it was.
struct RasterLimitCase {
  const char* what;
  std::vector<int32_t> chain;
  // Length of the span handed to the operation; it can be shorter than the chain, which models a
  // last index beyond the array.
  size_t buffer_words;
  int32_t pixel;
  bool densify;
  int result;
};

class RasterLimits : public testing::TestWithParam<RasterLimitCase> {};

TEST_P(RasterLimits, ReportAndLeaveTheChain) {
  const auto& c = GetParam();
  // The backing vector always holds the whole chain, so the comparison below covers every word
  // even when the view is shorter.
  std::vector<int32_t> buffer(std::max(c.buffer_words, c.chain.size()), -7);
  std::copy(c.chain.begin(), c.chain.end(), buffer.begin());
  const auto before = buffer;
  const auto last_in = static_cast<int32_t>(c.chain.size() / 2) - 1;
  int32_t last = last_in;
  const std::span<int32_t> view(buffer.data(), c.buffer_words);
  std::ostringstream console;
  const int result =
      c.densify ? extend_verts(console, &last, view, c.pixel) : weed_ras_verts(console, &last, view, c.pixel);
  EXPECT_EQ(result, c.result);
  // On error, neither the last index nor any word of the buffer may change, and something must be
  // printed.
  EXPECT_EQ(last, last_in);
  EXPECT_EQ(buffer, before);
  EXPECT_FALSE(console.str().empty());
}

// Alternates steps of 30 along x and 30 along y from (0, 0), giving steps + 1 vertices, each step
// three pixels long at pixel 10.
std::vector<int32_t> long_staircase(int steps) {
  std::vector<int32_t> chain{0, 0};
  for (int n = 0; n < steps; ++n) {
    const int32_t x = chain[chain.size() - 2];
    const int32_t y = chain[chain.size() - 1];
    chain.push_back(n % 2 == 0 ? x + 30 : x);
    chain.push_back(n % 2 == 0 ? y : y + 30);
  }
  return chain;
}

// At pixel 10, a run of 100 needs 11 points, 22 words, against an 8-word span; a corner kept
// between two 3-pixel steps needs 4 points, 8 words, against 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, RasterLimits,
    testing::Values(
        RasterLimitCase{"zero pixel", {0, 0, 100, 0}, 100, 0, true, weed_bad_argument},
        RasterLimitCase{"negative pixel", {0, 0, 100, 0}, 100, -5, true, weed_bad_argument},
        RasterLimitCase{"densified beyond caller buffer", {0, 0, 100, 0}, 8, 10, true, weed_chain_too_long},
        // 40,001 points would be needed, more than densifying may produce.
        RasterLimitCase{"densified beyond work array", {0, 0, 400000, 0}, 100000, 10, true, weed_chain_too_long},
        // A segment of 2^31 pixels would wrap a 16-bit step count.
        RasterLimitCase{"huge step count", {-2000000000, 0, 2000000000, 0}, 100000, 1, true, weed_chain_too_long},
        RasterLimitCase{"last index beyond array", {0, 0, 100, 0, 100, 100}, 4, 10, true, weed_bad_argument},
        RasterLimitCase{"kept corner beyond caller buffer", {0, 0, 30, 0, 30, 30}, 6, 10, false, weed_chain_too_long},
        // Every step of a long staircase is a corner: two points per step.
        RasterLimitCase{"corners beyond work array", long_staircase(12600), 60000, 10, false, weed_chain_too_long},
        RasterLimitCase{"weed last index beyond array", {0, 0, 30, 0, 30, 30}, 4, 10, false, weed_bad_argument}),
    CaseName());

TEST(RasterLimitsEdge, LongestDensifiedChainFits) {
  // Exactly 37,500 points: 37,499 pixel steps along one segment.
  std::vector<int32_t> buffer(2 * kDensifyMaxVertices, 0);
  // The second vertex sits at x = 37499, so pixel 1 gives 37,499 steps, which exactly fill the 2 *
  // kDensifyMaxVertices words and leave last at kDensifyMaxVertices - 1.
  buffer[2] = 37499;
  int32_t last = 1;
  std::ostringstream console;
  ASSERT_EQ(extend_verts(console, &last, buffer, 1), weed_done);
  EXPECT_EQ(last, kDensifyMaxVertices - 1);
  // Point 37498 lies 37498 pixels along x, one before the end vertex.
  EXPECT_EQ(buffer[2 * 37498], 37498);
}

}  // namespace
}  // namespace vornel::toolkit
