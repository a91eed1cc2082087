// Diagnostic flags through whole runs: the circles and ellipses the joiner
// places (centre, axes, level, symbology) and the summary lines that count
// them. The files use 10 subunits of 1000 UOR, so one master unit is 10000 UOR.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "joiner/tests/chain_run_fixture.h"

namespace {

using namespace vornel::joiner::testing;

// One placed flag as the dump reports it, with every field kept as text so expected values compare
// exactly as printed; the defaulted equality compares all six fields, so comparing two vectors of
// Flag checks the count, the order and each attribute.
struct Flag {
  std::string level;
  std::string color;
  std::string weight;
  std::string style;
  std::string origin;
  std::string axes;
  bool operator==(const Flag&) const = default;
};

// Lets gtest print a mismatching Flag field by field when an expectation on flags() fails, instead
// of showing raw bytes.
std::ostream& operator<<(std::ostream& out, const Flag& f) {
  return out << "level " << f.level << " color " << f.color << " weight " << f.weight << " style " << f.style
             << " origin " << f.origin << " axes " << f.axes;
}

// One scenario: the design text handed to join, the options on its command line, the flags it must
// place and lines its output must contain.
struct Case {
  const char* name;
  const char* design;
  std::vector<std::string> options;
  std::vector<Flag> placed;          // in the order they were placed
  // Each entry is looked for as a substring, so the output may hold more; a leading newline ties
  // an entry to the start of a line.
  std::vector<std::string> summary;  // lines the output holds
};

// Builds on ChainRun's join and dump helpers, adding flag extraction and one shared way to check a
// Case.
class FlagRun : public ChainRun {
 protected:
  // The ellipses in the file, in file order.
  std::vector<Flag> flags() {
    std::vector<Flag> found;
    // Only dump lines whose type field is "15" are collected; the dangling-end and multi-join
    // circles the cases expect are found by this same filter, so circles and ellipses are both
    // read from type 15 lines.
    for (const std::string& line : dump_lines())
      if (dump_field(line, "type") == "15")
        found.push_back({dump_field(line, "level"), dump_field(line, "color"), dump_field(line, "weight"),
                         dump_field(line, "style"), dump_field(line, "origin"), dump_field(line, "axes")});
    return found;
  }

  // The ASSERT below returns only from check, so a failed case does not stop the loop in the
  // calling test from running the remaining cases.
  void check(const Case& c, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    // The tests loop over several cases inside one test, so the trace tags every failure below
    // with the name of the case that produced it.
    SCOPED_TRACE(c.name);
    const ProgramResult result = join(c.design, c.options, env);
    // Flags are compared only after a clean exit, since a failed run's file would make the flag
    // comparison misleading.
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(flags(), c.placed);
    for (const std::string& line : c.summary)
      EXPECT_NE(result.output.find(line), std::string::npos) << "missing: " << line << "\n" << result.output;
  }
};

// Sizes are in master units of 10000 UOR: "-D 20,2" gives axes of 20000,20000 and "-D 20,1" gives
// 10000,10000.
TEST_F(FlagRun, MarksDanglesJoinPointsMultiJoinsAndOvershoots) {
  // The overshoot cases bound the limit: with a distance of 1 master unit (10000 UOR), a 9500-UOR
  // piece is flagged and a piece exactly 10000 UOR long is not, so only pieces strictly shorter
  // count.
  const Case cases[] = {
      {"an isolated line gets a circle at each end in its own colour",
       "line level=10 color=6 : 0 0 30000 0\n",
       {"-D", "20,2"},
       {{"20", "6", "1", "0", "0,0", "20000,20000"}, {"20", "6", "1", "0", "30000,0", "20000,20000"}},
       {"\n  Identified 2 dangling endpoints and placed circles on level 20\n"}},
      {"each dangling end takes the colour of its own element",
       "line level=10 color=6 : 0 0 30000 0\nline level=10 color=9 : 0 50000 30000 50000\n",
       {"-D", "20,1"},
       {{"20", "6", "1", "0", "0,0", "10000,10000"},
        {"20", "6", "1", "0", "30000,0", "10000,10000"},
        {"20", "9", "1", "0", "0,50000", "10000,10000"},
        {"20", "9", "1", "0", "30000,50000", "10000,10000"}},
       {"Identified 4 dangling endpoints"}},
      {"a lone text is no dangling end",
       "text level=10 origin=90000,90000 size=2000,2000 : \"A\"\nline level=10 color=6 : 0 0 30000 0\n",
       {"-D", "20,1", "-e", "3,17"},
       {{"20", "6", "1", "0", "0,0", "10000,10000"}, {"20", "6", "1", "0", "30000,0", "10000,10000"}},
       {"Identified 2 dangling endpoints"}},
      {"three lines at a point get one multi-join circle in the dangle preset's colour",
       "line level=10 : 0 0 10000 0\nline level=10 : 10000 0 20000 0\nline level=10 : 10000 0 10000 10000\n",
       {"-M", "21,1"},
       {{"21", "3", "1", "0", "10000,0", "10000,10000"}},
       {"\n  Identified 1 Multi-join lines and placed circles on level 21\n"}},
      {"a multi-join circle after dangles takes the last dangle colour",
       "line level=10 color=7 : 0 0 10000 0\nline level=10 color=7 : 10000 0 20000 0\n"
       "line level=10 color=7 : 10000 0 10000 10000\n",
       {"-M", "21,1", "-D", "20,1"},
       {{"20", "7", "1", "0", "0,0", "10000,10000"},
        {"20", "7", "1", "0", "20000,0", "10000,10000"},
        {"20", "7", "1", "0", "10000,10000", "10000,10000"},
        {"21", "7", "1", "0", "10000,0", "10000,10000"}},
       {"Identified 3 dangling endpoints", "Identified 1 Multi-join lines"}},
      {"a pass-through point gets a join circle in the candidate's colour and nothing is written",
       "line level=10 color=1 : 0 0 10000 0\nline level=10 color=5 : 10000 0 20000 0\n",
       {"-J", "22,1", "-S", "O"},
       {{"22", "5", "1", "0", "10000,0", "10000,10000"}},
       {"\n  Flagged 1 possible join points\n"}},
      {"a short dangling piece gets an overshoot ellipse at its first vertex",
       "line level=10 : 0 0 9500 0\n",
       {"-OF", "1,23,1"},
       {{"23", "5", "2", "2", "0,0", "10000,15000"}},
       {"\n  Identified 1 short overshoot elements and placed ellipses on level 23\n"}},
      {"a piece as long as the overshoot distance is not flagged",
       "line level=10 : 0 0 10000 0\n",
       {"-OF", "1,23,1"},
       {},
       {"\n  Identified 0 short overshoot elements and placed ellipses on level 23\n"}},
  };
  // Each case runs a separate join with its own design, so no flags carry over from one case to
  // the next.
  for (const Case& c : cases) check(c);
}

// At one break several changes are each flagged at the same point, and the expected vectors fix
// the order in which they are placed.
TEST_F(FlagRun, MarksEachChangeAtABreakInOrder) {
  // The first case expects the level ellipse before the colour circle, both at the shared end
  // 10000,0; the second expects the style, weight and class flags in that order, each with its own
  // axes.
  const Case cases[] = {
      {"a level and colour change: a level ellipse, then a colour circle",
       "line level=10 color=1 : 0 0 10000 0\nline level=11 color=2 : 10000 0 20000 0\n",
       {"-L", "F,24,2", "-S", ",,f,,25,2"},
       {{"24", "4", "2", "0", "10000,0", "15000,25000"}, {"25", "2", "0", "0", "10000,0", "12000,12000"}},
       {"\n  Identified 1 multi-level lines and placed ellipses on level 24\n",
        "  Identified 1 multi-color lines and placed ellipses on level 25\n"}},
      {"style, weight and class changes, each with its own size and symbology",
       "line level=10 style=1 weight=2 : 0 0 10000 0\nline level=10 style=3 weight=4 class=2 : 10000 0 20000 0\n",
       {"-S", "F,26,1"},
       {{"26", "0", "0", "1", "10000,0", "10000,10000"},
        {"26", "0", "2", "0", "10000,0", "8000,8000"},
        {"26", "0", "0", "0", "10000,0", "4000,4000"}},
       {"  Identified 1 multi-style lines and placed ellipses on level 26\n",
        "  Identified 1 multi-weight lines and placed ellipses on level 26\n",
        "  Identified 0 multi-color lines and placed ellipses on level 26\n",
        "  Identified 1 multi-class lines and placed ellipses on level 26\n"}},
      {"an unflagged code breaks without a flag",
       "line level=10 color=1 : 0 0 10000 0\nline level=10 color=2 : 10000 0 20000 0\n",
       {"-S", ",,s"},
       {},
       {"Converted 2 segments into 2 line strings/lines"}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(FlagRun, MarksAChangedDatabaseValue) {
  // The table must exist before join runs, since the -NV option reads the name column through each
  // line's link to table 7.
  make_database("table roads 7\ncolumn name text\nrow 1 'Main' \nrow 2 'Main'\nrow 3 'High'\n");
  // Rows 1 and 2 share 'Main' and join; row 3 holds 'High', so the chain breaks at 20000,0, where
  // the single flag sits, leaving 3 segments in 2 line strings.
  const Case c{"rows 1 and 2 join; row 3's other name breaks and is flagged",
               "line level=10 link=7/1 : 0 0 10000 0\nline level=10 link=7/2 : 10000 0 20000 0\n"
               "line level=10 link=7/3 : 20000 0 30000 0\n",
               {"-NV", "roads,name,27,1"},
               {{"27", "4", "2", "0", "20000,0", "12500,10000"}},
               {"\n  Identified 1 multi-value lines and placed circles on level 27\n",
                "Converted 3 segments into 2 line strings/lines"}};
  check(c);
}

// In the first case the two double-backs are at 100,0 and 0,1, and one flag is expected at each of
// these vertices.
TEST_F(FlagRun, MarksZingersWhereTheWeederFindsThem) {
  // A negative angle tolerance weeds nothing and flags each vertex where the
  // line doubles back: flag size 0.01 master units is 100 UOR.
  const Case cases[] = {
      {"two double-backs in a 2-D chain",
       "linestring level=5 : 0 0 100 0 0 1 100 1\nlinestring level=5 : 100 1 200 50\n",
       {"-ll", "5", "-W", "0,0,-10,40,0.01"},
       {{"40", "1", "1", "2", "100,0", "100,75"}, {"40", "1", "1", "2", "0,1", "100,75"}},
       {"\n  Identified 2 zingers-like lines and placed circles on level 40\n",
        "Converted 2 segments into 1 line strings/lines"}},
      {"in a 3-D chain each flag sits at its vertex's elevation",
       "dimension 3\nlinestring level=5 : 0 0 7 100 0 8 0 1 9 100 1 10\nlinestring level=5 : 100 1 10 200 50 11\n",
       {"-ll", "5", "-W", "0,0,-10,40,0.01", "-W3"},
       {{"40", "1", "1", "2", "100,0,8", "100,75"}, {"40", "1", "1", "2", "0,1,9", "100,75"}},
       {"\n  Identified 2 zingers-like lines and placed circles on level 40\n"}},
      {"a chain that never turns back gets no flag",
       "linestring level=5 : 0 0 100 0 200 10\n",
       {"-ll", "5", "-W", "0,0,-10,40,0.01"},
       {},
       {"\n  Identified 0 zingers-like lines and placed circles on level 40\n"}},
  };
  for (const Case& c : cases) check(c);
}

// In a 3-D file each origin carries a third coordinate taken from its endpoint, 500 and 700 here,
// while the axes still follow the size: 1 master unit gives 10000,10000.
TEST_F(FlagRun, PlacesUnrotatedFlagsInThreeDimensionalFiles) {
  const Case c{"both ends of a 3-D line, at their elevation",
               "dimension 3\nline level=10 color=2 : 0 0 500 30000 0 700\n",
               {"-D", "20,1"},
               {{"20", "2", "1", "0", "0,0,500", "10000,10000"}, {"20", "2", "1", "0", "30000,0,700", "10000,10000"}},
               {"Identified 2 dangling endpoints"}};
  check(c);
}

}  // namespace
