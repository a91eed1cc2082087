// Whole joiner runs through the driver: a design file made by dgntool, the
// real extractor, sorter, joiner and dgnhost, and the file dumped afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "joiner/tests/chain_run_fixture.h"

namespace {

using namespace vornel::joiner::testing;

using JoinRun = ChainRun;

// Each case joins a small design, with default or given options, and checks the summary line and
// the written lines and line strings. The order of writing is ignored but direction is not, so the
// reversal cases check which end each chain starts from and which way it runs.
TEST_F(JoinRun, WalksJoinAndBreakAsTheNodesAndAttributesSay) {
  struct Case {
    const char* name;
    const char* design;
    std::vector<std::string> options;
    std::vector<Element> written;
    const char* summary;
  };
  // In the graphic-group case, 40000 does not fit a signed 16-bit word. Both pieces in group 40000
  // still join, and only the change to group 7 breaks the chain.
  const Case cases[] = {
      {"a line with two dangling ends keeps its direction",
       "line level=10 : 0 0 1000 0\n",
       {},
       {{"3", "10", "0", "0,0;1000,0"}},
       "Converted 1 segments into 1 line strings/lines"},
      {"a line walked from its end point is written in its own direction",
       "line level=10 : 1000 0 0 0\n",
       {},
       {{"3", "10", "0", "1000,0;0,0"}},
       "Converted 1 segments into 1 line strings/lines"},
      {"a reversed first piece that breaks restarts at the node",
       "line level=5 : 1000 0 0 0\nline level=6 : 1000 0 2000 0\nline level=6 : 2000 0 3000 0\n",
       {},
       {{"3", "5", "0", "1000,0;0,0"}, {"4", "6", "0", "1000,0;2000,0;3000,0"}},
       "Converted 3 segments into 2 line strings/lines"},
      {"two lines end to end become one line string, turned when the last was taken reversed",
       "line level=10 : 0 0 1000 0\nline level=10 : 2000 0 1000 0\n",
       {},
       {{"4", "10", "0", "2000,0;1000,0;0,0"}},
       "Converted 2 segments into 1 line strings/lines"},
      {"no join keeps every piece apart",
       "line level=10 : 0 0 1000 0\nline level=10 : 2000 0 1000 0\n",
       {"-N"},
       {{"3", "10", "0", "0,0;1000,0"}, {"3", "10", "0", "2000,0;1000,0"}},
       "Converted 2 segments into 2 line strings/lines"},
      {"dangle flipping never joins; each line ends at its dangling end",
       "line level=10 : 0 0 1000 0\nline level=10 : 2000 0 1000 0\n",
       {"-fdangle"},
       {{"3", "10", "0", "1000,0;0,0"}, {"3", "10", "0", "1000,0;2000,0"}},
       "Converted 2 segments into 2 line strings/lines"},
      {"three lines at one point end their chains there",
       "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 2000 0\nline level=10 : 1000 0 1000 1000\n",
       {},
       {{"3", "10", "0", "0,0;1000,0"}, {"3", "10", "0", "1000,0;2000,0"}, {"3", "10", "0", "1000,0;1000,1000"}},
       "Converted 3 segments into 3 line strings/lines"},
      {"a colour change breaks the chain",
       "line level=10 color=1 : 0 0 1000 0\nline level=10 color=2 : 1000 0 2000 0\n",
       {},
       {{"3", "10", "1", "0,0;1000,0"}, {"3", "10", "2", "1000,0;2000,0"}},
       "Converted 2 segments into 2 line strings/lines"},
      {"graphic groups compare as unsigned words",
       "line level=10 gg=40000 : 0 0 1000 0\nline level=10 gg=40000 : 1000 0 2000 0\n"
       "line level=10 gg=7 : 2000 0 3000 0\n",
       {},
       {{"4", "10", "0", "0,0;1000,0;2000,0"}, {"3", "10", "0", "2000,0;3000,0"}},
       "Converted 3 segments into 2 line strings/lines"},
      {"levels 5, 5, 6 break before the third",
       "line level=5 : 0 0 1000 0\nline level=5 : 1000 0 2000 0\nline level=6 : 2000 0 3000 0\n",
       {},
       {{"4", "5", "0", "0,0;1000,0;2000,0"}, {"3", "6", "0", "2000,0;3000,0"}},
       "Converted 3 segments into 2 line strings/lines"},
      {"level code O joins across levels on the first level",
       "line level=5 : 0 0 1000 0\nline level=6 : 1000 0 2000 0\n",
       {"-L", "O"},
       {{"4", "5", "0", "0,0;1000,0;2000,0"}},
       "Converted 2 segments into 1 line strings/lines"},
      {"a closed line string alone is written by the ring pass",
       "linestring level=10 : 0 0 1000 0 1000 1000 0 0\n",
       {},
       {{"4", "10", "0", "0,0;1000,0;1000,1000;0,0"}},
       "Converted 1 segments into 1 line strings/lines"},
      {"a square of four lines closes at the ring's start",
       "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 1000 1000\n"
       "line level=10 : 1000 1000 0 1000\nline level=10 : 0 1000 0 0\n",
       {},
       {{"4", "10", "0", "0,0;1000,0;1000,1000;0,1000;0,0"}},
       "Converted 4 segments into 1 line strings/lines"},
      {"a ring with a change is cut there, the start piece running through the start point",
       "line level=10 : 0 0 1000 0\nline level=10 color=2 : 1000 0 1000 1000\n"
       "line level=10 : 1000 1000 0 1000\nline level=10 : 0 1000 0 0\n",
       {},
       {{"4", "10", "0", "1000,0;0,0;0,1000;1000,1000"}, {"3", "10", "2", "1000,1000;1000,0"}},
       "Converted 4 segments into 2 line strings/lines"},
      {"a change of elevation range breaks a 3-D chain",
       "dimension 3\nline level=10 : 0 0 5 1000 0 5\nline level=10 : 1000 0 5 2000 0 9\n",
       {},
       {{"3", "10", "0", "0,0,5;1000,0,5"}, {"3", "10", "0", "1000,0,5;2000,0,9"}},
       "Converted 2 segments into 2 line strings/lines"},
      {"a complex chain is expanded from its components and joined",
       "line level=10 : 0 0 1000 0\nchain level=10 {\n  line level=10 : 1000 0 1500 500\n"
       "  linestring level=10 : 1500 500 2000 500 2000 1000\n}\n",
       {},
       {{"4", "10", "0", "0,0;1000,0;1500,500;2000,500;2000,1000"}},
       "Converted 2 segments into 1 line strings/lines"},
      {"a line between two cells runs from the far node to the near one",
       "cell name=A origin=0,0 {\n line level=10 : 0 0 10 10\n}\n"
       "cell name=B origin=1000,1000 {\n line level=10 : 1000 1000 1010 1010\n}\n"
       "line level=10 : 0 0 1000 1000\n",
       {"-e", "2,3"},
       {{"3", "10", "0", "1000,1000;0,0"}},
       "Converted 1 segments into 1 line strings/lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult run = join(c.design, c.options);
    // Every case must end with exit status 0 before its elements are compared.
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find(c.summary), std::string::npos) << run.output;
    std::vector<Element> written;
    // Dropping type 2 and every element whose vertex text contains 10,10 removes the cell headers
    // and the two lines drawn inside the cells of the last case.
    for (const Element& e : elements())
      if (e.type != "2" && e.vertices.find("10,10") == std::string::npos) written.push_back(e);
    // Cells and their parts stay as they are; only the joined output is compared.
    std::vector<Element> expected = c.written;
    std::vector<Element> got;
    // Only lines (3) and line strings (4) are compared. Both lists are then sorted by vertex text,
    // so the order of writing does not matter.
    for (const Element& e : written)
      if (e.type == "3" || e.type == "4") got.push_back(e);
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.vertices < b.vertices; });
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.vertices < b.vertices; });
    EXPECT_EQ(got, expected);
  }
}

// Unlike the walk test, every element left in the file is compared, in file order, and each listed
// text must appear somewhere in the output.
TEST_F(JoinRun, OutputOptionsShapeWhatIsWritten) {
  struct Case {
    const char* name;
    const char* design;
    std::vector<std::string> options;
    std::vector<Element> written;
    std::vector<std::string> printed;
  };
  // A chain of three vertices joined with a line, and a line of its own; as
  // B-splines a header (27) with the joined chain's vertices as its poles
  // (21), the two-vertex chain still a line.
  const char* two_chains =
      "linestring level=10 : 0 0 1000 0 1000 1000\nline level=10 : 1000 1000 2000 1000\n"
      "line level=11 : 5000 0 6000 0\n";
  const std::vector<Element> two_chains_as_bsplines = {
      {"27", "10", "0", ""}, {"21", "10", "0", "0,0;1000,0;1000,1000;2000,1000"}, {"3", "11", "0", "5000,0;6000,0"}};
  // In the overshoot case, the 3000 UOR line is under 0.5 master unit (5000 UOR at 10,000 UOR a
  // master unit) and is dropped, while the 20000 UOR line stays. In the -V 5 case, the two line
  // strings join at 700 into eleven vertices from 0 to 1000. These are cut into pieces of five
  // vertices that share their ends: 0–400, 400–800, and the three left over, 800–1000.
  const Case cases[] = {
      {"weeding mode 3 drops a repeated vertex",
       "linestring level=10 : 0 0 0 0 5000 5000\n",
       {"-WZ"},
       {{"3", "10", "0", "0,0;5000,5000"}},
       {"\nDuplicate vertice weeded at 0, 0", "\n  weeded 1 zero length cords"}},
      {"closed chains become shapes",
       "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 1000 1000\n"
       "line level=10 : 1000 1000 0 1000\nline level=10 : 0 1000 0 0\n",
       {"-Shape"},
       {{"6", "10", "0", "0,0;1000,0;1000,1000;0,1000;0,0"}},
       {"Converted 4 segments into 1 shapes"}},
      {"an open chain asked for as a shape is a heavier line string of the next colour",
       "linestring level=10 color=4 : 0 0 1000 0 1000 1000\n",
       {"-Shape"},
       {{"4", "10", "5", "0,0;1000,0;1000,1000"}},
       {"\nElement could not be placed as shape due to lack of closure\n Element placed as linestring of color 5 with "
        "weight 1\n"}},
      {"short dangling chains are dropped as overshoots",
       "line level=10 : 0 0 3000 0\nline level=10 : 0 10000 20000 10000\n",
       {"-O", "0.5"},
       {{"3", "10", "0", "0,10000;20000,10000"}},
       {"\n  Deleted 1 short overshoot elements\n"}},
      {"rainbow colours: each written element the next colour",
       "line level=10 color=7 : 0 0 1000 0\nline level=10 color=7 : 0 5000 1000 5000\n",
       {"-p"},
       {{"3", "10", "1", "0,0;1000,0"}, {"3", "10", "2", "0,5000;1000,5000"}},
       {"\nWill output rainbow colors"}},
      {"-z3 gives every vertex the elevation of the chain's first",
       "dimension 3\nlinestring level=10 : 0 0 5 1000 0 9 2000 0 7\n",
       {"-z3"},
       {{"4", "10", "0", "0,0,5;1000,0,5;2000,0,5"}},
       {}},
      {"-z3 with -z0 puts the chain on the design plane",
       "dimension 3\nlinestring level=10 : 0 0 5 1000 0 9 2000 0 7\n",
       {"-z3", "-z0"},
       {{"4", "10", "0", "0,0,0;1000,0,0;2000,0,0"}},
       {}},
      {"-z0 counts the design plane from the global origin, whatever else is asked",
       "dimension 3\norigin 0 0 -50000\nlinestring level=10 : 0 0 8 1000 0 9 2000 0 7\n",
       {"-z3", "-z0"},
       // 50,000 UOR above the origin at 10,000 UOR a master unit
       {{"4", "10", "0", "0,0,5;1000,0,5;2000,0,5"}},
       {}},
      // Pixel size 1 master unit (10,000 UOR): the staircase of pixel steps
      // becomes one diagonal between the midpoints of its first and last step.
      {"raster weeding straightens a pixel staircase",
       "linestring level=10 : 0 0 10000 0 10000 10000 20000 10000 20000 20000 30000 20000\n",
       {"-WR", "1"},
       {{"4", "10", "0", "0,0;5000,0;25000,20000;30000,20000"}},
       {}},
      {"-b writes B-splines with the chain's vertices as poles",
       two_chains,
       {"-b"},
       two_chains_as_bsplines,
       {"\n  Converted 3 segments into 2 B-splines\n"}},
      // -o writes B-splines too, while its summary speaks of line strings.
      {"-o writes B-splines as well",
       two_chains,
       {"-o"},
       two_chains_as_bsplines,
       {"\n  Converted 3 segments into 2 line strings/lines\n"}},
      {"long chains are cut into line strings of at most 101 vertices",
       "linestring level=10 : 0 0 100 0 200 0 300 0 400 0 500 0 600 0 700 0\n"
       "linestring level=10 : 700 0 800 0 900 0 1000 0\n",
       {"-V", "5"},
       {{"4", "10", "0", "0,0;100,0;200,0;300,0;400,0"},
        {"4", "10", "0", "400,0;500,0;600,0;700,0;800,0"},
        {"4", "10", "0", "800,0;900,0;1000,0"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult run = join(c.design, c.options);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const std::string& text : c.printed) EXPECT_NE(run.output.find(text), std::string::npos) << run.output;
    // Exact equality covers the empty vertex list of the B-spline header and the order the file
    // holds the elements in.
    EXPECT_EQ(elements(), c.written);
  }
}

// With -e 6 the shape is read in. The dump must show a new type 3 element on level 14 carrying
// database link 7/5, while the shape itself is written back with no linkage.
TEST_F(JoinRun, ShapeCentroidTakesTheLinkages) {
  // A shape read back from the file: the centroid takes its linkage.
  const ProgramResult run =
      join("shape level=14 link=7/5 : 0 0 1000 0 1000 1000 0 1000 0 0\n", {"-Shape", "-SH", "3,0", "-e", "6"});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  // The dump is read straight from d.dgn with dgntool, because links and deleted flags are needed.
  const ProgramResult dump = run_program("dgntool", {"dump", "d.dgn"}, dir_.path());
  EXPECT_NE(dump.output.find("type=3 level=14 deleted=0"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("links=db:7/5\npos="), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("vertices=0,0;1000,0;1000,1000;0,1000;0,0 links=-"), std::string::npos) << dump.output;
}

// Contour colouring in a 3-D file: a chain whose first vertex lies on a
// multiple of the interval, in master units above the global origin, takes
// the contour colour and one more weight. With colour -1 the first contour
// takes the next rainbow colour (0, which the rainbow of every later write
// then replaces); the end of a ring-pass walk instead takes the chain's own
// colour one up. Written colour and weight, in file order.
TEST_F(JoinRun, ContoursTakeTheirColourAndAHeavierWeight) {
  struct Case {
    const char* name;
    const char* design;
    std::vector<std::string> options;
    std::vector<std::string> written;
  };
  // With -zc 20,5, the first line lies at 200000 UOR, which is 20 master units and a multiple of
  // 20, so it takes colour 5 and weight 2. The second line, at 15 units, keeps 2/1. With the
  // origin at -50000, the same lines lie at 25 and 20 units, so the colours swap.
  const Case cases[] = {
      {"an explicit colour on a multiple of the interval only",
       "dimension 3\nline level=10 color=2 weight=1 : 0 0 200000 1000 0 200000\n"
       "line level=10 color=2 weight=1 : 0 5000 150000 1000 5000 150000\n",
       {"-zc", "20,5"},
       {"5/2", "2/1"}},
      {"elevations count from the global origin",
       "dimension 3\norigin 0 0 -50000\nline level=10 color=2 weight=1 : 0 0 200000 1000 0 200000\n"
       "line level=10 color=2 weight=1 : 0 5000 150000 1000 5000 150000\n",
       {"-zc", "20,5"},
       {"2/1", "5/2"}},
      {"a line-pass contour in colour -1 takes the rainbow",
       "dimension 3\nline level=10 color=4 weight=1 : 0 0 200000 1000 0 200000\n",
       {"-zc", "20,300"},
       {"1/2"}},
      {"a ring in colour -1 ends with its own colour one up",
       "dimension 3\nlinestring level=10 color=4 weight=1 : 0 0 200000 1000 0 200000 1000 1000 200000 0 0 200000\n",
       {"-zc", "20,300"},
       {"5/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult run = join(c.design, c.options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    std::vector<std::string> written;
    // Each dump line gives colour and weight as text, in file order.
    for (const std::string& line : dump_lines())
      written.push_back(dump_field(line, "color") + "/" + dump_field(line, "weight"));
    EXPECT_EQ(written, c.written);
  }
}

// 300 line strings of 101 vertices in one row, 30,001 vertices: the chain is
// flushed before the 250th, whose first segment runs from 249000,0 to 249010,1.
std::string long_row() {
  std::string design;
  for (int piece = 0; piece < 300; ++piece) {
    design += "linestring level=10 :";
    // Vertex v of piece p lies at x = 10 (100 p + v), y = v mod 2. So each piece's last vertex,
    // with v = 100 and y = 0, is the next piece's first vertex.
    for (int v = 0; v <= 100; ++v) design += " " + std::to_string((piece * 100 + v) * 10) + " " + std::to_string(v % 2);
    design += "\n";
  }
  return design;
}

// Every chain moves the texts beside the middle of its first segment ten
// levels down, a chain that restarts after a break too; the tail a flush
// keeps goes on with the same chain and moves nothing.
TEST_F(JoinRun, EtakMovesTheTextsBesideEveryChainsFirstSegment) {
  struct Case {
    const char* name;
    std::string design;
    const char* moved;
    std::vector<std::string> text_levels;
  };
  // Texts start on level 20, or on level 5 for R, which ends on 59. In the flush case, only A
  // moves to 10, since it lies beside the midpoint 5,0 of the row's first segment. B, beside
  // 249005,0, lies by the first segment of the kept tail, which continues the same chain, so it
  // stays on 20.
  const Case cases[] = {
      {"left and right of a line",
       "line level=10 : 0 0 1000 0\ntext level=20 origin=500,4 : \"L\"\ntext level=5 origin=500,-4 : \"R\"\n",
       "\n  Moved 2 etak centroids\n",
       {"10", "59"}},
      {"a chain that breaks on a level change",
       "line level=10 : 0 0 1000 0\nline level=11 : 1000 0 2000 0\n"
       "text level=20 origin=500,4 : \"A\"\ntext level=20 origin=1500,4 : \"B\"\n",
       "\n  Moved 2 etak centroids\n",
       {"10", "10"}},
      // The ring turns at the level change, runs back through its start and
      // breaks again at 1000,1000: the side on level 11 starts a chain there,
      // taken reversed, so its texts lie beside 1000,500 at 996 and 1004.
      {"a ring cut at a level change",
       "line level=10 : 0 0 1000 0\nline level=11 : 1000 0 1000 1000\n"
       "line level=10 : 1000 1000 0 1000\nline level=10 : 0 1000 0 0\n"
       "text level=20 origin=500,4 : \"A\"\ntext level=20 origin=996,500 : \"B\"\n",
       "\n  Moved 2 etak centroids\n",
       {"10", "10"}},
      {"a chain flushed at its vertex limit",
       long_row() + "text level=20 origin=5,4 : \"A\"\ntext level=20 origin=249005,4 : \"B\"\n",
       "\n  Moved 1 etak centroids\n",
       {"10", "20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -e 3,4,17 also reads the texts (type 17), so they are in the run for -etak to move.
    const ProgramResult run = join(c.design, {"-etak", "-e", "3,4,17"});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find(c.moved), std::string::npos) << run.output;
    std::vector<std::string> text_levels;
    for (const Element& e : elements())
      if (e.type == "17") text_levels.push_back(e.level);
    EXPECT_EQ(text_levels, c.text_levels);
  }
}

TEST_F(JoinRun, ArcsAndBsplinesAreStrokedIntoTheChain) {
  struct Case {
    const char* name;
    const char* second;
    const char* types;
    const char* far_end;
    const char* inside;
  };
  // The arc about 2000,0 with radius 1000 starts at 180 degrees and sweeps -180, so it passes its
  // top at 2000,1000 and ends at 3000,0. The order-3 B-spline passes through the midpoint of its
  // interior control leg from 2000,1000 to 3000,0, which is 2500,500, and it ends at its last
  // pole, 4000,1000.
  const Case cases[] = {
      {"arc", "arc level=10 origin=2000,0 axes=1000,1000 start=180 sweep=-180\n", "3,16", ";3000,0", ";2000,1000;"},
      {"B-spline with its poles collected from the file",
       "bspline level=10 order=3 {\n  poles : 1000 0 2000 1000 3000 0 4000 1000\n}\n", "3,27", ";4000,1000",
       ";2500,500;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each design starts with a line ending at 1000,0, where the curve starts, so one element of
    // two segments is expected.
    const ProgramResult run = join(std::string("line level=10 : 0 0 1000 0\n") + c.second, {"-e", c.types});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::vector<Element> written = elements();
    // Exactly one element remains: the line and the stroked curve joined together.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(written[0].vertices.starts_with("0,0;1000,0;")) << written[0].vertices;
    EXPECT_TRUE(written[0].vertices.ends_with(c.far_end)) << written[0].vertices;
    EXPECT_NE(written[0].vertices.find(c.inside), std::string::npos) << written[0].vertices;
    EXPECT_NE(run.output.find("Converted 2 segments into 1 line strings/lines"), std::string::npos);
  }
}

// dgndb builds d.db from db.txt, with table roads for entity 17 and a text column kind, before the
// join reads it.
TEST_F(JoinRun, DatabaseValuesDecideTheJoin) {
  write_file(dir_ / "db.txt", "table roads 17\ncolumn kind text\nrow 1 'A'\nrow 2 'A'\nrow 3 'B'\n");
  ASSERT_EQ(run_program("dgndb", {"make", "db.txt", "d.db"}, dir_.path()).exit_status, 0);
  const char* design =
      "line level=10 link=17/1 : 0 0 1000 0\nline level=10 link=17/2 : 1000 0 2000 0\n"
      "line level=10 link=17/3 : 2000 0 3000 0\n"
      "line level=10 : 5000 0 6000 0\nline level=10 : 6000 0 7000 0\n";
  // -NV roads,kind makes the joiner compare the kind value read from each line's linked row.
  ProgramResult run = join(design, {"-NV", "roads,kind"});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  // Equal values join, a change breaks, and two pieces without a row both
  // have the empty value.
  const std::vector<Element> expected = {{"4", "10", "0", "0,0;1000,0;2000,0"},
                                         {"3", "10", "0", "2000,0;3000,0"},
                                         {"4", "10", "0", "5000,0;6000,0;7000,0"}};
  EXPECT_EQ(elements(), expected);

  // A column missing from the table stops the run with status 90.
  run = join(design, {"-NV", "roads,colour"});
  EXPECT_EQ(run.exit_status, 90) << run.output;
  EXPECT_NE(run.output.find("\n Field name colour not found in table"), std::string::npos) << run.output;
}

// The flat 3-D line string has slope 0, inside the single interval 0 to 100, so it stays one
// piece. Rows 1 and 2 already exist, so the row copied for the piece becomes row 3.
TEST_F(JoinRun, EachSlopePieceGetsItsOwnBreakTableRow) {
  write_file(dir_ / "db.txt", "table breaks 19\ncolumn name text\nrow 1 'Main Street'\nrow 2 'Side'\n");
  ASSERT_EQ(run_program("dgndb", {"make", "db.txt", "d.db"}, dir_.path()).exit_status, 0);
  const ProgramResult run = join("dimension 3\nlinestring level=10 link=19/1 : 0 0 0 1000 0 0 2000 0 0\n",
                                 {"-BD", "breaks", "-B", "1,0,100,0,0"});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  const ProgramResult dump = run_program("dgntool", {"dump", "d.dgn"}, dir_.path());
  // The piece carries the new row, a copy of the chain's row.
  EXPECT_NE(dump.output.find("deleted=0 complex=0 words="), std::string::npos);
  EXPECT_NE(dump.output.find("vertices=0,0,0;1000,0,0;2000,0,0 links=db:19/3"), std::string::npos) << dump.output;
}

TEST_F(JoinRun, LinkagesOfEveryKindAreCarriedToTheJoinedElement) {
  struct Case {
    const char* name;
    const char* link;
    const char* shown;
  };
  // Both a database linkage and a database user linkage are kept on the single element that the
  // two linked lines join into.
  const Case cases[] = {
      {"database linkage", "link=17/5", "links=db:17/5"},
      {"database user linkage", "ulink=17/5", "links=user-db:17/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string design =
        std::string("line level=10 ") + c.link + " : 0 0 1000 0\nline level=10 " + c.link + " : 1000 0 2000 0\n";
    // No options are given here, so the default run joins the two lines end to end at 1000,0.
    const ProgramResult run = join(design);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::vector<std::string> written = dump_lines();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_NE(written[0].find(c.shown), std::string::npos) << written[0];
  }
}

TEST_F(JoinRun, APieceKeyedToANewBreakTableRowCarriesThatRow) {
  write_file(dir_ / "db.txt",
             "table breaks 19\ncolumn name text\nrow 1 'Main Street'\n"
             "table newbreaks 20 1\ncolumn old_link integer\n");
  ASSERT_EQ(run_program("dgndb", {"make", "db.txt", "d.db"}, dir_.path()).exit_status, 0);
  // QBT_newbrktabent names entity 20 for the new-break table, so the piece is linked by a user
  // linkage to row 1 of newbreaks. That row records the chain's old link, row 1 of breaks, in
  // old_link.
  const ProgramResult run =
      join("dimension 3\nlinestring level=10 link=19/1 : 0 0 0 1000 0 0 2000 0 0\n",
           {"-BD", "breaks,newbreaks,old_link", "-B", "1,0,100,0,0"}, {{"QBT_newbrktabent", "20"}});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  const std::vector<std::string> written = dump_lines();
  ASSERT_EQ(written.size(), 1U);
  EXPECT_NE(written[0].find("links=user-db:20/1"), std::string::npos) << written[0];
  // query reads the database directly, and a single row with mslink 1 and old_link 1 is expected.
  EXPECT_EQ(query("select mslink, old_link from newbreaks;"), "1|1\n");
}

TEST_F(JoinRun, TakenElementsAreMarkedDeletedWithTheirDataKept) {
  const ProgramResult run = join("line level=10 : 0 0 1000 0\nline level=10 : 2000 0 1000 0\n");
  ASSERT_EQ(run.exit_status, 0) << run.output;
  // elements(true) lists the deleted elements. Both input lines keep their level, colour and
  // vertices in their own direction, even though the joined string ran the second one reversed.
  const std::vector<Element> deleted = elements(true);
  const std::vector<Element> expected = {{"3", "10", "0", "0,0;1000,0"}, {"3", "10", "0", "2000,0;1000,0"}};
  EXPECT_EQ(deleted, expected);
}

// The 300 pieces must form one unbroken row, each written element starting where the previous one
// ended.
TEST_F(JoinRun, LongChainsAreFlushedInWholePiecesThatShareTheirEnds) {
  const std::string design = long_row();
  const ProgramResult run = join(design);
  ASSERT_EQ(run.exit_status, 0) << run.output;
  const std::vector<Element> written = elements();
  ASSERT_EQ(written.size(), 300u);
  std::string previous_end = "0,0";
  for (const Element& e : written) {
    // Only the x,y text before the first semicolon is compared with the previous end.
    ASSERT_EQ(e.vertices.substr(0, e.vertices.find(';')), previous_end);
    previous_end = e.vertices.substr(e.vertices.rfind(';') + 1);
  }
  // stod reads the x of the last end: 300 pieces of 100 steps of 10 UOR give 300000.
  EXPECT_EQ(std::stod(previous_end.substr(0, previous_end.find(','))), 300000.0);
  EXPECT_NE(run.output.find("Converted 300 segments into 300 line strings/lines"), std::string::npos);
}

// The vertices of a "vertices=" dump field, one string each.
std::vector<std::string> split_vertices(const std::string& field) {
  std::vector<std::string> vertices;
  std::istringstream parts(field);
  // An empty field, as a B-spline header has, gives no vertices and so no segments.
  for (std::string v; std::getline(parts, v, ';');) vertices.push_back(v);
  return vertices;
}

// Every segment of the polylines, each written from its smaller end, sorted:
// equal lists mean every vertex came out, joined to the same neighbours,
// whatever direction each piece was written in.
std::vector<std::string> segments(const std::vector<std::vector<std::string>>& polylines) {
  std::vector<std::string> found;
  for (const auto& line : polylines)
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
      found.push_back(std::min(line[i], line[i + 1]) + "|" + std::max(line[i], line[i + 1]));
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(JoinRun, ComplexChainsLongerThanAnyBufferComeOutWhole) {
  // Components of 101 vertices k = 100 p ... 100 p + 100 at (10 k, k mod 2),
  // sharing their ends. The element buffer once held 12,500 2-D or 8,333 3-D
  // vertices, the chain buffer holds 25,000. A folded chain turns back at
  // its middle vertex along y = 5000 and a last line closes it into a ring.
  struct Case {
    const char* name;
    int components;
    bool three_d;
    bool folded;
    std::string extra;                        // more elements joined to the chain
    std::vector<std::string> extra_vertices;  // their vertices, walk order
    int written;
  };
  // Past the middle, half = 50 × components, the vertices of a folded chain run back along y =
  // 5000. For 260 components half is 13000, so k = 13001 lies at 129990,5001, and k = 26000 lies
  // at 0,5000, where the closing line back to 0,0 starts.
  const auto at = [](const Case& c, int k) {
    const int half = 50 * c.components;
    const bool back = c.folded && k > half;
    return std::array<int, 2>{10 * (back ? 2 * half - k : k), (back ? 5000 : 0) + k % 2};
  };
  const auto text_of = [](const Case& c, std::array<int, 2> p, const char* between) {
    // 3-D vertices get z = 7 with the same separator as x and y: spaces in the design and commas
    // in the expected list.
    return std::to_string(p[0]) + between + std::to_string(p[1]) + (c.three_d ? std::string(between) + "7" : "");
  };
  // The sizes straddle the old buffers: 12,701 is above 12,500 in 2-D, 8,401 is above 8,333 in
  // 3-D, and 26,001 is above the 25,000-vertex chain buffer.
  const Case cases[] = {
      {"12,701 vertices in 2-D", 127, false, false, "", {}, 127},
      {"8,401 vertices in 3-D", 84, true, false, "", {}, 84},
      {"26,001 vertices, taken reversed after a line that starts the walk",
       260,
       false,
       false,
       "line level=10 : 260000 -5000 260000 0\n",
       {"260000,-5000", "260000,0"},
       261},
      {"a ring of 26,002 vertices, written by the ring pass", 260, false, true, "", {}, 261},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string design = std::string(c.three_d ? "dimension 3\n" : "") + "chain level=10 {\n";
    std::vector<std::string> input;
    for (int p = 0; p < c.components; ++p) {
      design += "  linestring level=10 :";
      for (int k = 100 * p; k <= 100 * p + 100; ++k) design += " " + text_of(c, at(c, k), " ");
      design += "\n";
    }
    // The expected walk lists every vertex once, with shared component ends counted once, plus the
    // closing return to 0,0 when the chain is folded.
    for (int k = 0; k <= 100 * c.components; ++k) input.push_back(text_of(c, at(c, k), ","));
    if (c.folded) {
      design +=
          "  line level=10 : " + text_of(c, at(c, 100 * c.components), " ") + " " + text_of(c, at(c, 0), " ") + "\n";
      input.push_back(text_of(c, at(c, 0), ","));
    }
    // The extra line follows the chain's closing brace, so it is a separate element outside the
    // chain.
    const ProgramResult run = join(design + "}\n" + c.extra, {"-e", "3,12"});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    std::vector<std::vector<std::string>> expected = {input};
    if (!c.extra_vertices.empty()) expected.push_back(c.extra_vertices);
    std::vector<std::vector<std::string>> output;
    for (const Element& e : elements()) output.push_back(split_vertices(e.vertices));
    // One element is expected per component line string, plus one for the extra line or the
    // closing line.
    EXPECT_EQ(output.size(), static_cast<std::size_t>(c.written));
    EXPECT_EQ(segments(output), segments(expected));
    EXPECT_EQ(run.output.find("only the first"), std::string::npos) << run.output;
  }
}

// -delete removes both joined lines and writes nothing, so the summary counts deleted segments and
// no Converted line is printed.
TEST_F(JoinRun, DeleteOnlyReportsTheDeletedSegments) {
  const ProgramResult run = join("line level=10 : 0 0 1000 0\nline level=10 : 2000 0 1000 0\n", {"-delete"});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  EXPECT_NE(run.output.find("\n  Deleted 2 segments\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Converted"), std::string::npos);
  EXPECT_TRUE(elements().empty());
}

}  // namespace
