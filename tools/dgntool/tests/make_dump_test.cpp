// dgntool make then dgntool dump: every kind of element comes back with the
// values it was described with.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/dgntool/tests/command_output.h"

namespace {

namespace fs = std::filesystem;
using vornel::dgntool::testing::Output;
using vornel::dgntool::testing::run;

// Splits on newlines; a trailing newline adds no empty entry, and text without a final newline
// keeps its last piece because substr with npos runs to the end.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

class DgnTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named by process id and test name, so tests running at once
    // never share files; TearDown deletes it whatever the outcome.
    dir_ = fs::temp_directory_path() / ("dgntool_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }
  // Makes a design file from `description` and returns its text dump lines.
  std::vector<std::string> make_and_dump(const std::string& description, bool json = false) {
    // Always writes in.txt and out.dgn in the test's folder; failures are EXPECTs, so the lines
    // are returned even after a failed step, and --json is placed after the file name.
    const std::string desc = write("in.txt", description);
    const std::string dgn = (dir_ / "out.dgn").string();
    const Output made = run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + dgn);
    EXPECT_EQ(made.status, 0) << made.out;
    const Output dumped = run(std::string(VORNEL_BIN_DIR) + "/dgntool dump " + dgn + (json ? " --json" : ""));
    EXPECT_EQ(dumped.status, 0) << dumped.out;
    return lines(dumped.out);
  }

  fs::path dir_;
};

// Element lines without the position fields, which depend on what precedes.
std::string without_position(const std::string& line) {
  // Drops everything before " type=": "pos=1536 block=3 byte=0 type=8 ..." becomes "type=8 ...". A
  // line without " type=", such as the design line, is returned whole.
  const std::size_t at = line.find(" type=");
  return at == std::string::npos ? line : line.substr(at + 1);
}

// The B-spline comes back as a header of type 27 followed by pole, knot and weight records (21,
// 26, 28), each with complex=1, and reads rational=1 because weights are given; the cell comes out
// on level 1 with its child's range.
TEST_F(DgnTool, TwoDimensionalKindsRoundTrip) {
  const auto out = make_and_dump(R"(dimension 2
units 100 10 ft in
origin 1000 -2000
line level=10 color=3 weight=2 style=1 class=2 gg=7 link=12/345 : 0 0 100 200
linestring level=11 : 0 0 10 0 10 10
shape level=12 deleted : 0 0 10 0 10 10 0 0
curve level=13 props=0x4000 ulink=9/77 : 1 1 2 2 3 1 4 2
arc level=14 origin=1000,500 axes=100,100 start=0 sweep=90
ellipse level=15 origin=-50,60 axes=30,20 rotation=45
text level=16 font=3 just=2 origin=5,6 size=2000,2000 rotation=30 : "AB"
textnode level=17 origin=7,8 size=10,12 spacing=5 {
  text level=17 origin=7,8 size=10,12 : "first"
}
cell name=TREE origin=50,50 {
  line level=20 : 40 40 60 60
}
chain level=21 {
  linestring level=21 : 0 0 5 5
  arc level=21 origin=5,0 axes=5,5 start=90 sweep=-90
}
cshape level=22 {
  linestring level=22 : 0 0 10 0 10 10
  line level=22 : 10 10 0 0
}
bspline level=23 order=3 {
  poles : 0 0 100 100 200 0 300 100
  knots : 0.5
  weights : 1 0.5 0.5 1
}
)");
  // The curve's props=0x4000 is 16384 but dumps as 18432, 2048 more, as does the linked line given
  // no props, while unlinked elements show 0. Text ranges span the characters: "AB" at size 2000
  // from 5,6 reaches 5 + 2 * 2000 = 4005 and 6 + 2000 = 2006, and "first" at 10,12 from 7,8
  // reaches 57,20, the text node's range too.
  const std::vector<std::string> expected = {
      "kind=\"design\" dimension=2 subunits_per_master=100 uors_per_subunit=10 master=\"ft\" "
      "sub=\"in\" origin=1000,-2000,0",
      "type=9 level=8 deleted=0 complex=0 words=768 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=-2147483648,-2147483648,-2147483648,-2147483648,-2147483648,-2147483648 links=-",
      "type=3 level=10 deleted=0 complex=0 words=32 gg=7 class=2 props=2048 style=1 weight=2 "
      "color=3 range=0,0,0,100,200,0 vertices=0,0;100,200 links=db:12/345",
      "type=4 level=11 deleted=0 complex=0 words=34 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,10,10,0 vertices=0,0;10,0;10,10 links=-",
      "type=6 level=12 deleted=1 complex=0 words=38 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,10,10,0 vertices=0,0;10,0;10,10;0,0 links=-",
      "type=11 level=13 deleted=0 complex=0 words=46 gg=0 class=0 props=18432 style=0 weight=0 "
      "color=0 range=1,1,0,4,2,0 vertices=1,1;2,2;3,1;4,2 links=user-db:9/77",
      "type=16 level=14 deleted=0 complex=0 words=44 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=900,400,0,1100,600,0 origin=1000,500 axes=100,100 rotation=0 start=0 "
      "sweep=90 vertices=1100,500;1000,600 links=-",
      "type=15 level=15 deleted=0 complex=0 words=40 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=-80,30,0,-20,90,0 origin=-50,60 axes=30,20 rotation=45 links=-",
      "type=17 level=16 deleted=0 complex=0 words=34 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=5,6,0,4005,2006,0 font=3 just=2 size=2000,2000 multipliers=333333,333333 "
      "rotation=30 origin=5,6 text=\"AB\" links=-",
      "type=7 level=17 deleted=0 complex=0 words=38 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=7,8,0,57,20,0 components=1 font=0 just=0 origin=7,8 links=-",
      "type=17 level=17 deleted=0 complex=1 words=36 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=7,8,0,57,20,0 font=0 just=0 size=10,12 multipliers=1667,2000 rotation=0 "
      "origin=7,8 text=\"first\" links=-",
      "type=2 level=1 deleted=0 complex=0 words=50 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=40,40,0,60,60,0 name=\"TREE\" origin=50,50 links=-",
      "type=3 level=20 deleted=0 complex=1 words=28 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=40,40,0,60,60,0 vertices=40,40;60,60 links=-",
      "type=12 level=21 deleted=0 complex=0 words=22 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,-5,0,10,5,0 total_length=68 components=2 links=-",
      "type=4 level=21 deleted=0 complex=1 words=30 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,5,5,0 vertices=0,0;5,5 links=-",
      "type=16 level=21 deleted=0 complex=1 words=44 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,-5,0,10,5,0 origin=5,0 axes=5,5 rotation=0 start=90 sweep=-90 "
      "vertices=5,5;10,0 links=-",
      "type=14 level=22 deleted=0 complex=0 words=22 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,10,10,0 total_length=58 components=2 links=-",
      "type=4 level=22 deleted=0 complex=1 words=34 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,10,10,0 vertices=0,0;10,0;10,10 links=-",
      "type=3 level=22 deleted=0 complex=1 words=28 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,10,10,0 vertices=10,10;0,0 links=-",
      "type=27 level=23 deleted=0 complex=0 words=26 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,300,100,0 order=3 closed=0 rational=1 poles=4 knots=1 links=-",
      "type=21 level=23 deleted=0 complex=1 words=38 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,300,100,0 vertices=0,0;100,100;200,0;300,100 links=-",
      "type=26 level=23 deleted=0 complex=1 words=22 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,300,100,0 values=0.5 links=-",
      "type=28 level=23 deleted=0 complex=1 words=28 gg=0 class=0 props=0 style=0 weight=0 "
      "color=0 range=0,0,0,300,100,0 values=1,0.5,0.5,1 links=-",
  };
  // The size is checked first so indexing expected is in bounds; the design line is compared
  // whole, element lines without position, so a size change in one element does not shift the
  // expected text of those after it.
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_EQ(out[0], expected[0]);
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_EQ(without_position(out[i]), expected[i]) << i;
}

// A complex header counts every record that follows it as a component, so
// a B-spline inside a chain counts its header and each pole, knot and weight
// record; a count of one for it made readers stop inside the chain.
TEST_F(DgnTool, AChainHoldingABsplineCountsEachOfItsRecords) {
  const auto out = make_and_dump(R"(chain level=5 {
  line level=5 : 0 0 100 0
  bspline level=5 order=3 {
    poles : 100 0 200 100 300 0
    knots : 0.5
  }
  line level=5 : 300 0 400 0
}
line level=6 : 0 0 1 1
)");
  ASSERT_EQ(out.size(), 9U);  // design line, header element, chain, five components, the last line
  EXPECT_NE(out[2].find("type=12 "), std::string::npos) << out[2];
  // Five is 1 + 3 + 1: the first line, the B-spline's header, pole and knot records, and the last
  // line inside the chain.
  EXPECT_NE(out[2].find(" components=5 "), std::string::npos) << out[2];
  // Indices 3 to 7 are exactly the five components; the final line, outside the chain, must read
  // complex=0.
  for (std::size_t i = 3; i < 8; ++i) EXPECT_NE(out[i].find(" complex=1 "), std::string::npos) << out[i];
  EXPECT_NE(out.back().find("level=6 deleted=0 complex=0"), std::string::npos) << out.back();
}

TEST_F(DgnTool, ThreeDimensionalKindsRoundTripAsJson) {
  const auto out = make_and_dump(R"(dimension 3
origin 1 2 3
line level=1 : 1 2 3 4 5 6
linestring level=2 : 0 0 0 10 0 5 10 10 10
arc level=3 origin=0,0,7 axes=10,10 start=0 sweep=90 rotation=90
ellipse level=4 origin=1,2,3 axes=4,2
text level=5 origin=1,2,3 size=60,60 : "z"
cell name=C3 origin=1,1,1 {
  line level=6 : 0 0 0 2 2 2
}
)",
                                 true);
  // The design line plus eight elements: header, line, line string, arc, ellipse, text, cell and
  // the cell's line.
  ASSERT_EQ(out.size(), 9u);
  EXPECT_NE(out[0].find(R"("dimension":3)"), std::string::npos);
  EXPECT_NE(out[0].find(R"("origin":[1,2,3])"), std::string::npos);
  // expected_parts[i] is sought as a substring of out[i + 1], skipping the design line; the 3-D
  // ellipse has 48 words where the 2-D one has 40.
  const std::vector<std::string> expected_parts = {
      R"("type":9,"level":8)",
      R"("type":3,"level":1,"deleted":false,"complex":false,"words":32,"gg":0,"class":0,"props":0,)"
      R"("style":0,"weight":0,"color":0,"range":[1,2,3,4,5,6],"vertices":[[1,2,3],[4,5,6]])",
      R"("vertices":[[0,0,0],[10,0,5],[10,10,10]])",
      // Rotated 90 degrees about Z: the start point moves from +X to +Y.
      R"("origin":[0,0,7],"axes":[10,10],"start":0,"sweep":90,"vertices":[[0,10,7],[-10,0,7]])",
      R"("type":15,"level":4,"deleted":false,"complex":false,"words":48,)",
      R"("size":[60,60],"multipliers":[10000,10000],"rotation":0,"quaternion":[2147483647,0,0,0],)"
      R"("origin":[1,2,3],"text":"z")",
      R"("type":2,"level":1,"deleted":false,"complex":false,"words":66,)",
      R"("type":3,"level":6,"deleted":false,"complex":true,)",
  };
  for (std::size_t i = 0; i < expected_parts.size(); ++i) {
    EXPECT_NE(out[i + 1].find(expected_parts[i]), std::string::npos) << out[i + 1];
  }
}

TEST_F(DgnTool, ErrorsNameTheLineAndLeaveNoFile) {
  struct Case {
    const char* description;
    const char* message;
  };
  const Case cases[] = {
      {"line : 0 0 1\n", "line 1: coordinates come in groups of 2"},
      {"\nline level=64 : 0 0 1 1\n", "line 2: level must be 0 to 63: 64"},
      {"blob : 1 2\n", "line 1: unknown element kind: blob"},
      {"chain {\nline : 0 0 1 1\n", "missing '}'"},
      {"text origin=0,0 : \"\"\n", "line 1: text has 1 to 255 characters"},
      {"line colour=3 : 0 0 1 1\n", "line 1: unknown key: colour"},
      {"cell name=c3 origin=0,0 {\n}\n", "line 1: a cell name holds only A-Z, 0-9, '$', '.', '?' and '_': c3"},
  };
  for (const Case& c : cases) {
    std::string text = c.description;
    for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
    const std::string desc = write("bad.txt", text);
    const std::string dgn = (dir_ / "bad.dgn").string();
    const Output r = run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + dgn);
    EXPECT_EQ(r.status, 2) << c.description;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dgn));
  }
  // No arguments gives status 1; a dump of a text file gives 2, like the other inputs that are no
  // design file.
  EXPECT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool").status, 1);
  EXPECT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool dump " + write("x.dgn", "not a design file")).status, 2);
}

TEST_F(DgnTool, DumpStopsAtAnElementRunningPastTheEnd) {
  const std::string desc = write("in.txt", "line : 0 0 1 1\nline : 2 2 3 3\n");
  const std::string dgn = (dir_ / "cut.dgn").string();
  ASSERT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + dgn).status, 0);
  // Keeps the design header and first line and stops 20 bytes into the second line at 1588; the
  // first line is still printed before the failure with status 3.
  fs::resize_file(dgn, 1536 + 52 + 20);
  const Output r = run(std::string(VORNEL_BIN_DIR) + "/dgntool dump " + dgn);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("vertices=0,0;1,1"), std::string::npos);
  EXPECT_NE(r.out.find("element at 1588 runs past the end of the file"), std::string::npos);
}

// A 3-D header carries both marks: bits 6 and 7 of its first word and bit
// 0x40 of byte 1214, which other readers take the dimension from. Reading,
// either mark makes the file 3-D.
TEST_F(DgnTool, ThreeDimensionalHeadersCarryBothMarksAndEitherIsRead) {
  const std::string desc = write("in.txt", "line : 0 0 1 1\n");
  const std::string desc3 = write("in3.txt", "dimension 3\nline : 0 0 0 1 1 1\n");
  const std::string flat = (dir_ / "flat.dgn").string(), solid = (dir_ / "solid.dgn").string();
  ASSERT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + flat).status, 0);
  ASSERT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc3 + " " + solid).status, 0);
  const auto bytes_of = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  };
  std::vector<unsigned char> two = bytes_of(flat), three = bytes_of(solid);
  ASSERT_GT(two.size(), 1214u);
  ASSERT_GT(three.size(), 1214u);
  EXPECT_EQ(two[0] & 0xC0, 0);
  EXPECT_EQ(two[1214] & 0x40, 0);
  EXPECT_EQ(three[0] & 0xC0, 0xC0);
  EXPECT_EQ(three[1214] & 0x40, 0x40);

  struct Case {
    const char* marks;
    unsigned char first_byte, dimension_byte;
    const char* dimension;
  } cases[] = {
      {"neither", 0x08, 0x00, "dimension=2 "},
      {"first word only", 0xC8, 0x00, "dimension=3 "},
      {"control block byte only", 0x08, 0x40, "dimension=3 "},
  };
  // Each case rewrites solid.dgn from the 3-D bytes with only the two marks changed; 0xC8 differs
  // from 0x08 only in the 0xC0 bits, so the first case clears both marks and the others set one
  // each.
  for (const Case& c : cases) {
    three[0] = c.first_byte;
    three[1214] = c.dimension_byte;
    std::ofstream(solid, std::ios::binary)
        .write(reinterpret_cast<const char*>(three.data()), static_cast<std::streamsize>(three.size()));
    const Output r = run(std::string(VORNEL_BIN_DIR) + "/dgntool dump " + solid);
    EXPECT_EQ(r.status, 0) << c.marks << r.out;
    EXPECT_NE(r.out.find(c.dimension), std::string::npos) << c.marks << r.out;
  }
}

// Elements without a display header that other writers put after the file
// header (digitizer setup, 8; level symbology, 10) show what they have:
// position, type, level and size, no range, symbology or linkages.
TEST_F(DgnTool, NonGraphicElementsShowOnlyPositionTypeLevelAndSize) {
  const std::string desc = write("in.txt", "line : 0 0 1 1\nline : 0 0 1 1\nline level=4 : 2 2 3 3\n");
  const std::string dgn = (dir_ / "other.dgn").string();
  ASSERT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + dgn).status, 0);
  {
    // Only the first two bytes of the first two lines change, not their sizes, so the dump still
    // steps to 1588 and then to the third line; the expected lines show the new types and levels,
    // 8 on level 0 and 10 on level 1.
    std::fstream f(dgn, std::ios::in | std::ios::out | std::ios::binary);
    const char digitizer_setup[2] = {0x00, 0x08}, level_symbology[2] = {0x01, 0x0A};
    f.seekp(1536).write(digitizer_setup, 2);
    f.seekp(1536 + 52).write(level_symbology, 2);
  }
  const auto text = lines(run(std::string(VORNEL_BIN_DIR) + "/dgntool dump " + dgn).out);
  // The design line, the file header, the two changed elements and the untouched third line.
  ASSERT_EQ(text.size(), 5u);
  EXPECT_EQ(text[2], "pos=1536 block=3 byte=0 type=8 level=0 deleted=0 words=26");
  EXPECT_EQ(text[3], "pos=1588 block=3 byte=52 type=10 level=1 deleted=0 words=26");
  EXPECT_NE(text[4].find("type=3 level=4 deleted=0 complex=0 words=28 gg=0"), std::string::npos) << text[4];
  const auto json = lines(run(std::string(VORNEL_BIN_DIR) + "/dgntool dump --json " + dgn).out);
  ASSERT_EQ(json.size(), 5u);
  EXPECT_EQ(json[3], R"({"pos":1588,"block":3,"byte":52,"type":10,"level":1,"deleted":false,"words":26})");
}

// The dump stops at the end mark as every reader does, and warns when the
// mark hides data: a damaged first word, or a design cut short by its
// writer. Zeros and 0xFF fill behind the mark are no data.
TEST_F(DgnTool, DumpWarnsOfDataBehindTheEndMark) {
  // Three lines give elements at 1536, 1588 and 1640, so the header and lines make the four
  // element lines of the unchanged case.
  const std::string desc = write("in.txt", "line : 0 0 1 1\nline : 2 2 3 3\nline : 4 4 5 5\n");
  const std::string made = (dir_ / "made.dgn").string();
  ASSERT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + made).status, 0);
  struct Case {
    const char* what;
    std::size_t at;        // where two bytes are overwritten (0: none)
    unsigned char value;   // with this value
    std::size_t elements;  // element lines dumped
    bool warns;
  } cases[] = {
      {"as made", 0, 0x00, 4, false},
      {"second line's first word made an end mark", 1588, 0xFF, 2, true},
      {"0xFF fill behind the mark", 1694, 0xFF, 4, false},
  };
  // Writing 0xFF 0xFF at 1588 makes the second line an end mark, so only the header and first line
  // are dumped and the warning names 1588; 1694 lies past the third line's end at 1536 + 3 * 52 =
  // 1692, so its 0xFF bytes are fill.
  for (const Case& c : cases) {
    // overwrite_existing lets each case start again from the unchanged made file.
    fs::copy_file(made, dir_ / "case.dgn", fs::copy_options::overwrite_existing);
    if (c.at != 0) {
      std::fstream f(dir_ / "case.dgn", std::ios::in | std::ios::out | std::ios::binary);
      const char two[2] = {static_cast<char>(c.value), static_cast<char>(c.value)};
      f.seekp(static_cast<std::streamoff>(c.at)).write(two, 2);
    }
    const std::string dgn = (dir_ / "case.dgn").string();
    const Output r = run("(" + std::string(VORNEL_BIN_DIR) + "/dgntool dump " + dgn + " 2>/dev/null)");
    EXPECT_EQ(r.status, 0) << c.what;
    // The count adds one for the design line; the status stays 0 even when the mark hides data,
    // the warning going only to standard error.
    EXPECT_EQ(lines(r.out).size(), c.elements + 1) << c.what << r.out;
    const Output warning = run("(" + std::string(VORNEL_BIN_DIR) + "/dgntool dump " + dgn + " >/dev/null)");
    const std::string expected =
        c.warns ? "dgntool: " + dgn + ": warning: data after the end-of-design mark at 1588\n" : "";
    EXPECT_EQ(warning.out, expected) << c.what;
  }
}

// Options stand before or after the file. Every failure is one line naming
// the file and the reason, with a non-zero status; none ends in an uncaught
// exception (a directory used to abort the dump).
TEST_F(DgnTool, OptionsGoAnywhereAndEveryFailureIsOneLine) {
  const std::string desc = write("in.txt", "line : 0 0 1 1\n");
  const std::string dgn = (dir_ / "good.dgn").string();
  ASSERT_EQ(run(std::string(VORNEL_BIN_DIR) + "/dgntool make " + desc + " " + dgn).status, 0);
  // The same output is expected whether --json comes before or after the file.
  const Output after = run(std::string(VORNEL_BIN_DIR) + "/dgntool dump " + dgn + " --json");
  const Output before = run(std::string(VORNEL_BIN_DIR) + "/dgntool dump --json " + dgn);
  EXPECT_EQ(before.status, 0) << before.out;
  EXPECT_EQ(before.out, after.out);
  // rfind with position 0 can only match at the start, so this checks the output opens with the
  // design object.
  EXPECT_EQ(before.out.rfind("{\"kind\":\"design\"", 0), 0u) << before.out;

  const std::string folder = (dir_ / "folder").string(), missing = (dir_ / "missing.dgn").string();
  const std::string empty = write("empty.dgn", ""), pipe = (dir_ / "pipe").string();
  fs::create_directories(folder);
  // Missing files get the system's message, while folders and FIFOs get dgntool's own words; make
  // writing into a folder fails with status 4 and the system's message.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"dump " + folder, 2, folder + ": cannot read: is a directory"},
      {"dump --json " + folder, 2, folder + ": cannot read: is a directory"},
      {"dump " + folder + " --json", 2, folder + ": cannot read: is a directory"},
      {"dump " + missing, 2, missing + ": cannot read: No such file or directory"},
      {"dump " + empty, 2, empty + ": not a design file"},
      {"dump " + pipe, 2, pipe + ": cannot read: not a regular file"},
      {"dump --xml " + dgn, 1, "--xml: unknown option"},
      {"make " + folder + " " + dgn, 2, folder + ": cannot read: is a directory"},
      {"make " + desc + " " + folder, 4, folder + ": cannot write: Is a directory"},
      {"make --json " + desc + " " + dgn, 1, "--json: only dump and info take this option"},
  };
  for (const Case& c : cases) {
    // A pipe nobody writes to must not hold the dump: a hang ends as status 124.
    const Output r = run("timeout 10 " + std::string(VORNEL_BIN_DIR) + "/dgntool " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "dgntool: " + c.message + "\n") << c.args;
  }
  // The failed make into the folder leaves no folder.tmp beside it.
  EXPECT_FALSE(fs::exists(folder + ".tmp"));
}

}  // namespace
