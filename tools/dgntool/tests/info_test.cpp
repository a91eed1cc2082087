// dgntool info on files made by dgntool make, on damaged files and on one
// written by GDAL: the facts in text and JSON, and the one-line failures.

#include <gtest/gtest.h>

#include "testsupport/run_program.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/dgntool/tests/command_output.h"

namespace {

namespace fs = std::filesystem;
using vornel::dgntool::testing::Output;
using vornel::dgntool::testing::run;

// An absolute path under the build's program folder, so the commands do not depend on PATH.
const std::string kTool = std::string(VORNEL_BIN_DIR) + "/dgntool";

// Matches whole lines only: the added leading newline lets the first line match, and the required
// trailing newline keeps "elements=2" from matching "elements=20" or a last line that lacks its
// newline.
bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class DgnToolInfo : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }
  // A design file made from `description`.
  std::string make(const std::string& description, const std::string& name = "in.dgn") {
    // The description goes beside the output as NAME.txt; a failed make is only an EXPECT, so the
    // path is still returned and the later checks report what went wrong.
    const std::string dgn = (dir_ / name).string();
    const Output made = run(kTool + " make " + write(name + ".txt", description) + " " + dgn);
    EXPECT_EQ(made.status, 0) << made.out;
    return dgn;
  }
  // Standard output alone, and standard error alone, of `dgntool ARGS`.
  static Output out_of(const std::string& args) { return run("(" + kTool + " " + args + " 2>/dev/null)"); }
  // The parentheses apply the redirect inside a subshell before run() appends 2>&1: out_of drops
  // standard error and keeps standard output, while errors_of drops standard output and lets 2>&1
  // bring standard error into the captured text; the status is dgntool's.
  static Output errors_of(const std::string& args) { return run("(" + kTool + " " + args + " >/dev/null)"); }

  vornel::testing::TempDir dir_;
};

// One fact as a text line and as the JSON that carries it.
struct Fact {
  std::string text;
  // Matched as a substring, so each piece carries its neighbouring comma or bracket to pin its
  // place: "levels":[{...}, shows level 10 opens the array and }], shows level 11 closes it.
  std::string json;
};

struct Fixture {
  const char* what;
  const char* description;
  std::vector<Fact> facts;
  std::vector<std::string> absent;  // text lines that must not start with these
};

// In the linkage fixture the line with two linkages counts once in linked=3 yet appears under both
// entity 12 and entity 7; the unlinked line and the deleted linked line add nothing.
TEST_F(DgnToolInfo, CountsAndRangesInTextAndJson) {
  // With 10 subunits per master and 1000 uors per subunit a master is 10000 uors, so -2000 becomes
  // -0.2; in 3-D a master is 1000 uors and the origin comes off first, so z 1500 gives (1500 -
  // 500) / 1000 = 1. The complex fixture has 11 elements: design header, 3 headers, 2 + 3 + 2
  // components.
  const Fixture fixtures[] = {
      {"a 2-D file with lines on two levels",
       "units 10 1000 m cm\n"
       "line level=10 : 0 0 10000 5000\n"
       "line level=10 : -2000 0 0 0\n"
       "linestring level=11 : 0 0 1000 0 1000 20000\n",
       {
           {"dimension=2", R"("dimension":2,)"},
           {"subunits_per_master=10", R"("subunits_per_master":10,)"},
           {"uors_per_subunit=1000", R"("uors_per_subunit":1000,)"},
           {"master=\"m \"", R"("master":"m ",)"},
           {"sub=\"cm\"", R"("sub":"cm",)"},
           {"origin=0,0,0", R"("origin":[0,0,0],)"},
           {"range=-2000,0,10000,20000", R"("range":[-2000,0,10000,20000],)"},
           {"range_master=-0.2,0,1,2", R"("range_master":[-0.2,0,1,2],)"},
           {"elements=4", R"("elements":4,)"},
           {"deleted=0", R"("deleted":0,)"},
           {"type=3 name=\"line\" elements=2 deleted=0", R"({"type":3,"name":"line","elements":2,"deleted":0})"},
           {"type=4 name=\"line string\" elements=1 deleted=0",
            R"({"type":4,"name":"line string","elements":1,"deleted":0})"},
           {"type=9 name=\"design header\" elements=1 deleted=0",
            R"({"type":9,"name":"design header","elements":1,"deleted":0})"},
           // The design header sits on level 8 but on no drawing level.
           {"level=10 elements=2 deleted=0", R"("levels":[{"level":10,"elements":2,"deleted":0},)"},
           {"level=11 elements=1 deleted=0", R"({"level":11,"elements":1,"deleted":0}],)"},
           {"linked=0", R"("complex":[],"linked":0,"entities":[])"},
       },
       {"level=8 ", "complex=", "entity="}},
      {"a 3-D file: master units count from the global origin",
       "dimension 3\n"
       "units 100 10 ft in\n"
       "origin 1000 -2000 500\n"
       "line level=5 : 0 0 0 3000 1000 1500\n",
       {
           {"dimension=3", R"("dimension":3,)"},
           {"origin=1000,-2000,500", R"("origin":[1000,-2000,500],)"},
           {"range=0,0,0,3000,1000,1500", R"("range":[0,0,0,3000,1000,1500],)"},
           {"range_master=-1,2,-0.5,2,3,1", R"("range_master":[-1,2,-0.5,2,3,1],)"},
           {"level=5 elements=1 deleted=0", R"({"level":5,"elements":1,"deleted":0})"},
       },
       {}},
      {"complex chains and shapes: headers and the components they store",
       "chain level=21 {\n"
       "  linestring level=21 : 0 0 5 5\n"
       "  arc level=21 origin=5,0 axes=5,5 start=90 sweep=-90\n"
       "}\n"
       "chain level=21 {\n"
       "  line level=21 : 10 0 20 0\n"
       "  line level=21 : 20 0 20 10\n"
       "  line level=21 : 20 10 30 10\n"
       "}\n"
       "cshape level=22 {\n"
       "  linestring level=22 : 0 0 10 0 10 10\n"
       "  line level=22 : 10 10 0 0\n"
       "}\n",
       {
           {"complex=12 name=\"complex chain\" headers=2 components=5",
            R"({"complex":12,"name":"complex chain","headers":2,"components":5})"},
           {"complex=14 name=\"complex shape\" headers=1 components=2",
            R"({"complex":14,"name":"complex shape","headers":1,"components":2})"},
           {"type=12 name=\"complex chain\" elements=2 deleted=0",
            R"({"type":12,"name":"complex chain","elements":2,"deleted":0})"},
           // Components are elements of their own.
           {"level=21 elements=7 deleted=0", R"({"level":21,"elements":7,"deleted":0})"},
           {"elements=11", R"("elements":11,)"},
       },
       {}},
      {"a deleted element: counted apart and out of the range",
       "line level=3 : 0 0 10 10\n"
       "shape level=4 deleted : 0 0 5000 0 5000 5000 0 0\n"
       "chain level=3 deleted {\n"
       "  line level=3 deleted : 0 0 9000 0\n"
       "}\n",
       {
           {"range=0,0,10,10", R"("range":[0,0,10,10],)"},
           {"elements=2", R"("elements":2,)"},
           {"deleted=3", R"("deleted":3,)"},
           {"type=6 name=\"shape\" elements=0 deleted=1", R"({"type":6,"name":"shape","elements":0,"deleted":1})"},
           {"level=3 elements=1 deleted=2", R"({"level":3,"elements":1,"deleted":2})"},
           {"level=4 elements=0 deleted=1", R"({"level":4,"elements":0,"deleted":1})"},
       },
       {"complex="}},
      {"database linkages: elements by entity, each element once",
       "line level=1 link=12/345 : 0 0 1 1\n"
       "line level=1 link=12/346 link=7/1 : 0 0 1 1\n"
       "curve level=1 ulink=9/77 : 1 1 2 2 3 1 4 2\n"
       "line level=1 : 0 0 1 1\n"
       "line level=1 deleted link=12/347 : 0 0 1 1\n",
       {
           {"linked=3", R"("linked":3,)"},
           {"entity=7 linked=1", R"({"entity":7,"linked":1})"},
           {"entity=9 linked=1", R"({"entity":9,"linked":1})"},
           {"entity=12 linked=2", R"({"entity":12,"linked":2})"},
       },
       {}},
  };
  for (const Fixture& f : fixtures) {
    // Every fixture reuses in.dgn and in.dgn.txt, so make must replace the previous fixture's file
    // for the facts to belong to this one.
    const std::string dgn = make(f.description);
    const Output text = out_of("info " + dgn);
    const Output json = out_of("info --json " + dgn);
    EXPECT_EQ(text.status, 0) << f.what << '\n' << text.out;
    EXPECT_EQ(json.status, 0) << f.what << '\n' << json.out;
    // A file that reads cleanly prints nothing on standard error.
    EXPECT_EQ(errors_of("info " + dgn).out, "") << f.what;
    // One JSON object on one line.
    EXPECT_EQ(json.out.front(), '{') << f.what;
    // The first newline must be the last character, so the JSON is exactly one line ending in a
    // newline.
    EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << f.what;
    for (const Fact& fact : f.facts) {
      EXPECT_TRUE(has_line(text.out, fact.text)) << f.what << ": " << fact.text << '\n' << text.out;
      EXPECT_NE(json.out.find(fact.json), std::string::npos) << f.what << ": " << fact.json << '\n' << json.out;
    }
    // Entries of absent are line prefixes; "level=8 " keeps its space so that level 8 itself is
    // ruled out without catching levels such as 80.
    for (const std::string& start : f.absent) {
      EXPECT_EQ(("\n" + text.out).find("\n" + start), std::string::npos) << f.what << ": " << start << '\n' << text.out;
    }
  }
}

// A damaged file gets the dump's message and status; the elements before the
// damage are counted as the dump lists them. A file that is no design file
// gets nothing on standard output.
TEST_F(DgnToolInfo, DamagedFilesFailWithOneLine) {
  // The made file holds the design header and two lines; the first line starts at 1536 and the
  // second at 1588, where the cut case's message points.
  const std::string made = make("line : 0 0 1 1\nline : 2 2 3 3\n");
  struct Case {
    const char* what;
    std::string file;
    std::size_t keep;  // bytes of the made file kept; 0: a file of text instead
    int status;
    std::string message;  // after "dgntool: FILE: "
    int counted;          // elements counted before the damage; -1: no summary
  } cases[] = {
      {"cut in the middle of the second line", "cut.dgn", 1536 + 52 + 20, 3,
       "element at 1588 runs past the end of the file", 2},
      {"cut before the end mark", "unended.dgn", 1536 + 2 * 52, 3, "no end-of-design mark", 3},
      {"text", "notes.txt", 0, 2, "not a design file", -1},
      {"empty", "empty.dgn", 0, 2, "not a design file", -1},
  };
  // 1536 + 52 + 20 stops 20 bytes into the second line, so 2 elements (design header and first
  // line) are counted; 1536 + 2 * 52 keeps both lines and drops only the end mark, so 3 are
  // counted.
  for (const Case& c : cases) {
    const std::string path = (dir_ / c.file).string();
    if (c.keep != 0) {
      fs::copy_file(made, path);
      fs::resize_file(path, c.keep);
    } else {
      // With keep 0 the file is text, and empty.dgn gets no bytes at all; both fail as not a
      // design file with status 2 and print nothing on standard output.
      write(c.file, c.file == "empty.dgn" ? "" : "not a design file at all\n");
    }
    EXPECT_EQ(errors_of("dump " + path).out, "dgntool: " + path + ": " + c.message + "\n") << c.what;
    const std::string counted = std::to_string(c.counted);
    for (const auto& [args, summary] : {std::pair{"info ", "\nelements=" + counted + "\n"},
                                        std::pair{"info --json ", "\"elements\":" + counted + ","}}) {
      // dump, info and info --json all report the same damage with the same single line.
      EXPECT_EQ(errors_of(args + path).out, "dgntool: " + path + ": " + c.message + "\n") << c.what << ", " << args;
      const Output out = out_of(args + path);
      EXPECT_EQ(out.status, c.status) << c.what << ", " << args;
      if (c.counted < 0) {
        EXPECT_EQ(out.out, "") << c.what << ", " << args;
      } else {
        EXPECT_NE(("\n" + out.out).find(summary), std::string::npos) << c.what << ", " << args << '\n' << out.out;
      }
    }
  }
  // A folder fails with status 2 and one message; run() merges both streams, so the whole output
  // is that line.
  const std::string folder = (dir_ / "folder").string();
  fs::create_directories(folder);
  const Output r = run(kTool + " info " + folder);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "dgntool: " + folder + ": cannot read: is a directory\n");
  // Two files given to info end with status 1, the status dgntool also gives when run with no
  // arguments.
  EXPECT_EQ(run(kTool + " info " + made + " " + made).status, 1);
}

// GDAL's writer puts settings elements after the header (digitizer setup,
// level symbology, application elements spanning the whole plane) and an
// empty database linkage on every element: the range is that of the drawing,
// in master units as ogrinfo reports its extent.
TEST_F(DgnToolInfo, FileWrittenByGdal) {
  // ogr2ogr is an outside program, so its absence skips the test instead of failing it.
  if (run("command -v ogr2ogr").status != 0) GTEST_SKIP() << "ogr2ogr is not installed";
  const std::string source = write("in.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[10,5]]}},
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[1,1],[2,3],[4,1]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,0]]]}}]})");
  const std::string dgn = (dir_ / "gdal.dgn").string();
  // The GeoJSON coordinates span 0 to 10 by 0 to 5, the range_master expected below; the two line
  // strings and the polygon give the type 4 count of 2 and the type 6 count of 1.
  const Output written = run("ogr2ogr -f DGN " + dgn + " " + source);
  ASSERT_EQ(written.status, 0) << written.out;
  const Output info = out_of("info " + dgn);
  EXPECT_EQ(info.status, 0) << info.out;
  for (const char* line : {"dimension=2", "range_master=0,0,10,5", "type=4 name=\"line string\" elements=2 deleted=0",
                           "type=6 name=\"shape\" elements=1 deleted=0", "linked=3", "entity=0 linked=3"}) {
    EXPECT_TRUE(has_line(info.out, line)) << line << '\n' << info.out;
  }
  // Only the drawing's elements have a level.
  EXPECT_TRUE(has_line(info.out, "level=0 elements=3 deleted=0")) << info.out;
}

}  // namespace
