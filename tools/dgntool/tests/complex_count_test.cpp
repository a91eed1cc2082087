// dgntool dump on complex chains and shapes the host assembled: the
// components a header reports are the records that follow it with the
// complex bit, a B-spline counting its header and each pole, knot and weight
// element, so the count ends exactly where the complex element ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/operations/operations.h"
#include "client/session/session.h"
#include "testsupport/run_program.h"

namespace {

using vornel::testing::run_program;

// kMode and kLevel are passed by address to every placing call in place(), so each part and the
// trailing line go in with the same mode and level arguments.
constexpr std::int16_t kMode[2] = {2, 0};
constexpr std::int16_t kLevel = 3;

enum class Part { line, line_string, bspline, rational_bspline_with_knots };

// Returns the status of the one client call that places the part, so the loop can expect 0 for
// each part; the status argument is filled in but not checked, and the final -1 is reached only
// for a value outside the four enumerators.
int place(Part part) {
  std::int16_t status = -1;
  switch (part) {
    case Part::line: {
      const std::int32_t points[] = {0, 0, 100, 0};
      return vornel::client::lndfpi(kMode, &kLevel, nullptr, points, &status, nullptr);
    }
    case Part::line_string: {
      const std::int32_t vertices[] = {100, 0, 200, 0, 200, 100};
      const std::int16_t count = 3;
      return vornel::client::lsdfpi(kMode, &kLevel, nullptr, vertices, &count, &status, nullptr);
    }
    case Part::bspline:
    case Part::rational_bspline_with_knots: {
      // The rational case also passes four weights and one knot and sets rational and knot_count
      // to 1; the plain case passes null arrays and counts of 0, so it stores only a B-spline
      // header and its poles.
      const bool full = part == Part::rational_bspline_with_knots;
      const std::int32_t poles[] = {200, 100, 300, 200, 400, 100, 500, 200};
      const double weights[] = {1, 0.5, 0.5, 1}, knots[] = {0.5};
      const std::int16_t curve_type = 0, order = 3, no = 0, rational = full ? 1 : 0, pole_count = 4,
                         knot_count = full ? 1 : 0;
      return vornel::client::bcdfpi(kMode, &kLevel, nullptr, &curve_type, &order, &no, &rational, &no, &no, &pole_count,
                                    &knot_count, poles, full ? weights : nullptr, full ? knots : nullptr, nullptr,
                                    &status);
    }
  }
  return -1;
}

// Splits on newlines without adding an empty last entry for a trailing newline; an empty line in
// between still yields an empty string.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

// The number after " KEY=" in a dump line, -1 when the key is missing.
long value_of(const std::string& line, const std::string& key) {
  // The +2 skips the leading space and the '=': in " type=12 level=3" with key "type", at is the
  // space and atol starts at "12", stopping at the next space.
  const std::size_t at = line.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::atol(line.c_str() + at + key.size() + 2);
}

TEST(DgnToolComplexCount, HeaderCountsEveryRecordThatFollowsIt) {
  struct Case {
    const char* name;
    std::int16_t type_word;  // 1: chain, 0: shape
    std::vector<Part> parts;
    int components;
  };
  // Each line or line string adds one record, a B-spline of poles only adds its header and pole
  // record (2), and one with knots and weights adds four; so line, rational B-spline, line string
  // gives 1 + 4 + 1 = 6, and line string plus rational B-spline gives 5.
  const Case cases[] = {
      {"chain of a line and a line string", 1, {Part::line, Part::line_string}, 2},
      {"chain ending in a B-spline of poles only", 1, {Part::line, Part::bspline}, 3},
      {"chain with a rational B-spline with knots inside",
       1,
       {Part::line, Part::rational_bspline_with_knots, Part::line_string},
       6},
      {"shape closed by a B-spline", 0, {Part::line_string, Part::rational_bspline_with_knots}, 5},
  };
  // Pins the program folder and clears the other variables so the client library and dgntool see
  // the same environment whatever shell started the test.
  setenv("MS_EXE", VORNEL_BIN_DIR, 1);
  for (const char* name : {"MSGKEY", "TCBKEY", "MS_RSRC", "MS_DEBUG", "MS_CACH"}) unsetenv(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vornel::testing::TempDir dir;
    vornel::testing::write_file(dir / "seed.txt", "line level=1 : 0 0 1 1\n");
    const std::string dgn = (dir / "complex.dgn").string();
    const auto made = run_program("dgntool", {"make", (dir / "seed.txt").string(), dgn}, dir.path());
    ASSERT_EQ(made.exit_status, 0) << made.output;

    std::int16_t status = -1, mode = 1;
    // The file dgntool make wrote from the seed is opened by the client, and the parts placed
    // between bcmplx and ecmplx follow it.
    ASSERT_EQ(vornel::client::indfpi(nullptr, dgn.c_str(), nullptr, nullptr, &mode, nullptr, &status, nullptr), 0);
    ASSERT_EQ(vornel::client::bcmplx(nullptr, &status), 0);
    for (Part part : c.parts) EXPECT_EQ(place(part), 0);
    ASSERT_EQ(vornel::client::ecmplx(&c.type_word, &status), 0);
    EXPECT_EQ(place(Part::line), 0);  // outside the complex element
    ASSERT_EQ(vornel::client::dedfpi(nullptr), 0);

    const auto dumped = run_program("dgntool", {"dump", dgn}, dir.path());
    ASSERT_EQ(dumped.exit_status, 0) << dumped.output;
    const std::vector<std::string> lines = lines_of(dumped.output);
    // The header is the first dump line whose type is 12 for a chain or 14 for a shape; the seed's
    // line and the trailing line are type 3, so no earlier line can match.
    std::size_t header = 0;
    while (header < lines.size() && value_of(lines[header], "type") != (c.type_word == 1 ? 12 : 14)) ++header;
    ASSERT_LT(header, lines.size()) << dumped.output;
    EXPECT_EQ(value_of(lines[header], "components"), c.components) << lines[header];
    // Ensures the line after the last counted component exists; it must be the trailing line,
    // whose complex=0 shows the count ends exactly where the complex element ends.
    ASSERT_GT(lines.size(), header + static_cast<std::size_t>(c.components) + 1) << dumped.output;
    for (int k = 1; k <= c.components; ++k) EXPECT_EQ(value_of(lines[header + k], "complex"), 1) << lines[header + k];
    EXPECT_EQ(value_of(lines[header + static_cast<std::size_t>(c.components) + 1], "complex"), 0);
  }
}

}  // namespace
