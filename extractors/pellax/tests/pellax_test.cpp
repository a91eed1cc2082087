// pellax on design files made by dgntool: what it selects, the record
// variants it writes, reference files, messages and exit codes.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "extractors/testsupport/extractor_fixture.h"
#include "testsupport/run_objects.h"
#include "testsupport/started_program.h"

namespace vornel::extract::testing {
namespace {

// Positions: A 1536, B 1596, C 1658, D 1728, E 1790, F 1884, G 1936,
// H 2004, I 2076; the deleted line at 2136 is never seen.
const char* const kMixed = R"(dimension 2
units 10 1000 m cm
line level=10 color=3 weight=1 link=12/345 : 0 0 10000 5000
linestring level=11 style=2 color=5 : 0 0 1000 0 1000 1000
shape level=11 : 0 0 10 0 10 10 0 0
text level=20 origin=100,100 size=2000,2000 : "A1"
curve level=12 weight=4 : 0 0 1 1 2 2 3 3 4 4 5 5 6 6
line level=30 class=1 : 5 5 6 6
line level=31 class=2 style=7 ulink=40/101 : -5 -5 7 7
ellipse level=32 origin=300,400 axes=50,50
line level=33 color=200 link=13/102 : 1 2 3 4
line level=34 deleted : 9 9 8 8
)";

class Pellax : public ExtractorRun {
 protected:
  // Each test starts with mixed.dgn built from kMixed, so every test can read it or copy its
  // bytes; tests that need other designs make them as well.
  void SetUp() override { make_design("mixed.dgn", kMixed); }
};

// Styles, weights and colors are checked only once their option is given:
// the style 7 line at 1936 is taken by default.
TEST_F(Pellax, DefaultOptionsWriteLinesLineStringsAndCurvesByteForByte) {
  // Only -F is given, so every other selection is at its default: five elements are taken, and the
  // shape, text, ellipse, the class 1 line at 1884 and the deleted line are left out.
  const auto result = run("pellax", {"-F", "mixed.dgn"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // Each element gives one record for its first end and one for its last, written y before x. The
  // line at 2076 (1 2 3 4) gives "02 01" and "04 03". The curve at 1790 gives its third and fifth
  // points (2,2 and 4,4), not 0,0 and 6,6. The line string's middle vertex 1000,0 gets no record.
  EXPECT_EQ(points(),
            "          00           00     1536\n"
            "        5000        10000     1536\n"
            "          00           00     1596\n"
            "        1000         1000     1596\n"
            "          02           02     1790\n"
            "          04           04     1790\n"
            "         -05          -05     1936\n"
            "          07           07     1936\n"
            "          02           01     2076\n"
            "          04           03     2076\n");
  // QBT_wt_opt is 0 because no weighting option is given.
  EXPECT_EQ(settings(), "set QBT_segdim=2\nset QBT_dgnname=mixed.dgn\nset QBT_maxverts=10\nset QBT_wt_opt=0\n");
  EXPECT_NE(result.output.find("\nInterpreting QBT_pellax (version 5.6) command line arguments "
                               ".....\n\n"),
            std::string::npos);
  EXPECT_NE(result.output.find("\n\n Successfully opened mixed.dgn\n"), std::string::npos);
  // The five are the elements at 1536, 1596, 1790, 1936 and 2076.
  EXPECT_NE(result.output.find("\n     5 elements identified\n\n"), std::string::npos);
}

// The options are appended after "-F mixed.dgn". The positions are the expected position column of
// the records, in file order, two per line-like element and one for an ellipse or text.
struct SelectionCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<long> positions;
};

// Worked case for -E 100-102: the line at 1936 (ulink value 101) and the line at 2076 (link value
// 102) are taken, and the line at 1536 is dropped because its value 345 is outside the range. The
// reverse range 12-10 selects like 10-12, which adds the curve on level 12.
TEST_F(Pellax, SelectsByTypeLevelClassAndSymbology) {
  const SelectionCase cases[] = {
      {"levels", {"-ll", "10-11"}, {1536, 1536, 1596, 1596}},
      {"levels in reverse range", {"-ll", "12-10"}, {1536, 1536, 1596, 1596, 1790, 1790}},
      {"types 3,4 drop curves", {"-e", "3,4"}, {1536, 1536, 1596, 1596, 1936, 1936, 2076, 2076}},
      {"styles checked once given", {"-e", "3", "-ls", "0-6"}, {1536, 1536, 2076, 2076}},
      {"classes", {"-lc", "1"}, {1884, 1884}},
      {"colors", {"-lo", "200"}, {2076, 2076}},
      {"weights", {"-lw", "4"}, {1790, 1790}},
      {"styles", {"-ll", "31", "-ls", "7"}, {1936, 1936}},
      {"ellipse gives one record", {"-e", "15"}, {2004}},
      {"text gives one record", {"-e", "17"}, {1728}},
      {"link values of database and user linkages", {"-E", "100-102"}, {1936, 1936, 2076, 2076}},
      {"shapes added with -SH", {"-ll", "11", "-SH", "3,11"}, {1596, 1596, 1658, 1658}},
      {"the joiner's options change nothing",
       {"-ll", "10", "-C", "-Shape", "-D", "12,2", "-M", "13,1", "-W", "0.5,0,0", "-L", "10", "-etak", "-k", "-S",
        "1,2,3,4", "-feature", "roads"},
       {1536, 1536}},
  };
  // Each case is a separate run against the same unchanged mixed.dgn. A nonzero status stops the
  // whole test, with the case name and pellax's output.
  for (const SelectionCase& c : cases) {
    std::vector<std::string> args = {"-F", "mixed.dgn"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = run("pellax", args);
    ASSERT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
    // Only the position column is compared, so a case says which elements were chosen, not their
    // coordinates.
    EXPECT_EQ(positions(points()), c.positions) << c.name;
  }
}

TEST_F(Pellax, AShapeGivesTwoRecordsOfTheSamePoint) {
  // The shape's points 0 0 10 0 10 10 0 0 start and end at 0,0, so both of its records hold the
  // same point.
  ASSERT_EQ(run("pellax", {"-F", "mixed.dgn", "-e", "6", "-SH", "0"}).exit_status, 0);
  EXPECT_EQ(points(),
            "          00           00     1658\n"
            "          00           00     1658\n");
}

// env adds environment variables to the run. expected is the exact text of the points file. wt_opt
// is the QBT_wt_opt value the settings file must hold.
struct VariantCase {
  const char* name;
  std::vector<std::string> options;
  Env env;
  std::string expected;
  int wt_opt;
};

// Worked case: with QBT_nodeEnt=12 the line's link=12/345 matches entity 12, so 345 fills the node
// column; with 99 no linkage matches and the column is 0. The weight options set QBT_wt_opt to 1
// for level, 2 for type and 3 for color, and weighted records carry an end flag of 1 or 2.
// Interior-vertex records have position -1, come after the element's end records, and carry
// neither flag nor node column. With -v 1 the two-vertex line at 1536 is dropped and the
// three-vertex line string is kept.
TEST_F(Pellax, WritesEachRecordVariant) {
  const VariantCase cases[] = {
      {"node link from QBT_nodeEnt",
       {"-ll", "10", "-PN", "5,nodes,id,cnt,x,y"},
       {{"QBT_nodeEnt", "12"}},
       "          00           00     1536          345\n"
       "        5000        10000     1536          345\n",
       0},
      {"node link without a linkage of the entity",
       {"-ll", "10", "-ID_N2L", "nodes,id,lines,f,t,N"},
       {{"QBT_nodeEnt", "99"}},
       "          00           00     1536            0\n"
       "        5000        10000     1536            0\n",
       0},
      {"level weights",
       {"-ll", "10", "-wl", "10,7"},
       {},
       "          00           00     1536 1        7\n"
       "        5000        10000     1536 2        7\n",
       1},
      {"type weights numbered by type",
       {"-ll", "10", "-wt", "0,2"},
       {},
       "          00           00     1536 1        6\n"
       "        5000        10000     1536 2        6\n",
       2},
      {"color weights, large weights stored as 255",
       {"-ll", "10", "-wo", "3,900"},
       {},
       "          00           00     1536 1      255\n"
       "        5000        10000     1536 2      255\n",
       3},
      {"-f turns weights off",
       {"-ll", "10", "-wl", "10,7", "-f"},
       {},
       "          00           00     1536\n"
       "        5000        10000     1536\n",
       0},
      {"-X forces the weighted variant",
       {"-ll", "10", "-X", "1"},
       {},
       "          00           00     1536 1        0\n"
       "        5000        10000     1536 2        0\n",
       0},
      {"flagged for ostrel",
       {"-ll", "10", "-PN", "5,nodes"},
       {{"QBT_proc", "ostrel"}, {"QBT_nodeEnt", "12"}},
       "          00           00     1536 1\n"
       "        5000        10000     1536 2\n",
       0},
      {"interior vertices",
       {"-ll", "11", "-i"},
       {},
       "          00           00     1596\n"
       "        1000         1000     1596\n"
       "          00         1000       -1\n",
       0},
      {"interior vertices are never node-linked",
       {"-ll", "11", "-i", "-PN", "5,nodes"},
       {{"QBT_nodeEnt", "12"}},
       "          00           00     1596            0\n"
       "        1000         1000     1596            0\n"
       "          00         1000       -1\n",
       0},
      {"interior vertices of a weighted run",
       {"-ll", "11", "-i", "-wl", "11,3"},
       {},
       "          00           00     1596 1        3\n"
       "        1000         1000     1596 2        3\n"
       "          00         1000       -1          3\n",
       1},
      {"v_check keeps elements of more vertices",
       {"-ll", "10-11", "-v", "1"},
       {},
       "          00           00     1596\n"
       "        1000         1000     1596\n",
       0},
  };
  for (const VariantCase& c : cases) {
    std::vector<std::string> args = {"-F", "mixed.dgn"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = run("pellax", args, c.env);
    ASSERT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
    EXPECT_EQ(points(), c.expected) << c.name;
    // The leading and trailing newlines make the search match a whole line, so a wt_opt of 1
    // cannot match a line holding 10.
    EXPECT_NE(settings().find("\nset QBT_wt_opt=" + std::to_string(c.wt_opt) + "\n"), std::string::npos) << c.name;
  }
}

TEST_F(Pellax, ElementListModeWritesOneLinePerElement) {
  // -r switches to the list file. The range "10-11,31" selects the elements at 1536, 1596 and
  // 1936.
  ASSERT_EQ(run("pellax", {"-F", "mixed.dgn", "-ll", "10-11,31", "-r"}).exit_status, 0);
  // The first column is the level and the last three match each element's class, vertex count and
  // type. The low corner -5,-5 of the line at 1936 appears as 2147483643, which is 2^31 minus 5.
  EXPECT_EQ(file("list.run01"),
            "    10     3     0           0           0       10000        5000     0     2     3\n"
            "    11     3    60           0           0        1000        1000     0     3     4\n"
            "    31     3   400  2147483643  2147483643           7           7     2     2     3\n");
  // Three here is the most vertices of any listed element, the line string's.
  EXPECT_NE(settings().find("\nset QBT_maxverts=3\n"), std::string::npos);
}

TEST_F(Pellax, ThreeDimensionalFileWritesTheZColumn) {
  make_design("solid.dgn", R"(dimension 3
line level=1 : 0 0 -5 100 200 300
linestring level=2 : 1 2 3 4 5 6 7 8 9
ellipse level=3 origin=10,20,30 axes=5,5
)");
  // Type 15 admits the ellipse. -wl 2,9 weights only level 2, so the level 1 line carries weight 0
  // and the line string carries 9.
  ASSERT_EQ(run("pellax", {"-F", "solid.dgn", "-e", "3,4,15", "-wl", "2,9"}).exit_status, 0);
  const std::string text = points();
  // Each 3D weighted record is 59 bytes, written y, x, z. The line string's first vertex 1,2,3
  // appears as "02 01 03".
  EXPECT_EQ(text.substr(0, 4 * 59),
            "          00           00          -05     1536 1        0\n"
            "         200          100          300     1536 2        0\n"
            "          02           01           03     1596 1        9\n"
            "          08           07           09     1596 2        9\n");
  // The ellipse gives one record, flag 0, as in a two-dimensional file.
  ASSERT_EQ(text.size(), 5u * 59u);
  // Only the ellipse origin 10,20,30 is checked here, again y first. The columns between the
  // coordinates and the flag are not compared.
  EXPECT_EQ(text.substr(4 * 59, 38), "          20           10           30");
  // The ellipse's level 3 has no weight, so its weight is 0, like its flag.
  EXPECT_EQ(text.substr(4 * 59 + 47), " 0        0\n");
  EXPECT_EQ(settings().substr(0, 17), "set QBT_segdim=3\n");
}

TEST_F(Pellax, ReferenceFileElementsCarryPositionMinusOne) {
  make_design("ref.dgn", "line level=5 : 7 7 8 8\nline level=5 : 9 9 10 10\n");
  // Only the level 10 line of mixed.dgn is selected from the main file, and both level 5 lines of
  // ref.dgn are selected too.
  const auto result = run("pellax", {"-F", "mixed.dgn", "-ll", "5,10", "-FR", "ref.dgn"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // Records from the reference file carry -1 where the main file's carry a byte position.
  EXPECT_EQ(positions(points()), (std::vector<long>{1536, 1536, -1, -1, -1, -1}));
  EXPECT_NE(settings().find("\nset QBT_maxverts=6\n"), std::string::npos);
  // Three is the one main-file element plus the two reference lines.
  EXPECT_NE(result.output.find("\n     3 elements identified\n\n"), std::string::npos);
  // The settings file names only the main design, never the reference file.
  EXPECT_EQ(settings().find("ref.dgn"), std::string::npos);
}

TEST_F(Pellax, AnEleventhReferenceFileIsIgnoredWithAMessage) {
  make_design("ref.dgn", "line level=5 : 7 7 8 8\n");
  std::vector<std::string> args = {"-F", "mixed.dgn", "-ll", "5,10"};
  // Eleven -FR options are given, all for the same one-line file.
  for (int i = 0; i < 11; ++i) {
    args.push_back("-FR");
    args.push_back("ref.dgn");
  }
  const auto result = run("pellax", args);
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The run still ends with status 0 after this message.
  EXPECT_NE(result.output.find("\nNumber of reference files (10) exceeded - process exitting\n"), std::string::npos);
  // Two records come from the main file's line and two from each of the ten reference files that
  // are read; the eleventh adds nothing.
  EXPECT_EQ(positions(points()).size(), 2u + 2u * 10u);
}

// status is the exit status modulo 256, as a shell reports it. That is why -999 is written as -999
// & 255, which is 25.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  Env env;
  int status;  // as the shell sees it
  const char* message;
};

TEST_F(Pellax, FailuresGiveTheirMessageAndStatus) {
  // A file that ends inside its first element.
  vornel::testing::write_file(dir_ / "cut.dgn", file("mixed.dgn").substr(0, 1570));
  const FailureCase cases[] = {
      {"element cut short by the end of the file",
       {"-F", "cut.dgn"},
       {},
       6,
       "\n*** dgn get error 5 ***\nat Block: 0, Byte: 0\n"},
      {"argument without a dash",
       {"-F", "mixed.dgn", "stray"},
       {},
       -999 & 255,
       "\n\nInvalid command argument 2 - stray\n\npellax exiting abnormally\n\n"},
      {"usage",
       {"-h"},
       {},
       255,
       "\nQBT_pellax is run using the following command line arguments:\n\n"
       "QBT_pellax -F dgnname [-ll levels] [-e types] [-lo colors] [-ls styles]\n"
       "             [-lc classes] [-lw weights] [-E entity_num(s)] [-u user_ent_word]\n"
       "             [-sa stroke_tolerance] [-sc stroke_tolerance]\n\n"
       "subject to the definitions in the README file\n\n"},
      {"v_check out of range", {"-F", "mixed.dgn", "-v", "102"}, {}, 97, "\nInvalid v_check value"},
      {"design file missing", {"-F", "absent.dgn"}, {}, 5, "\nError "},
      {"run identifier missing", {"-F", "mixed.dgn"}, {{"QBT_segpid", ""}}, 2, "QBT_segpid"},
  };
  // The message is found as a substring anywhere in the output, so a short prefix such as "\nError
  // " is enough.
  for (const FailureCase& c : cases) {
    const auto result = run("pellax", c.args, c.env);
    EXPECT_EQ(result.exit_status, c.status) << c.name << "\n" << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << "\n" << result.output;
  }
}

struct DamageCase {
  const char* name;
  // Each damage function works on a copy of the bytes, never on design itself.
  std::function<void(std::string&)> damage;  // applied to mixed.dgn's bytes
  std::string expected;                      // the stderr line's cause
};

// A damaged design file still ends the run with the scan's own lines, and a
// line on stderr says where the damage is and what it is.
TEST_F(Pellax, DamagedFilesSayWhereAndWhat) {
  const std::string design = file("mixed.dgn");
  constexpr std::size_t kFirst = 1536;  // the first element after the header
  // Writes a 16-bit little-endian word, low byte first.
  const auto set_word = [](std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  // Reads back a 16-bit little-endian word from the undamaged design.
  const auto word_at = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(design[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(design[at + 1])) << 8;
  };
  // The second header word of an element holds the count of words that follow it.
  const unsigned words = word_at(kFirst + 2);
  // The next element starts after two header words plus that many words, two bytes each. With the
  // second element at 1596, words is (1596 - 1536) / 2 - 2 = 28.
  const std::size_t second = kFirst + 2 * (words + 2);
  // The cuts test the ends of files and the word writes test header values. Setting the type word
  // to 0x0005 is expected to be read as type 0.
  const DamageCase cases[] = {
      {"cut inside the first element", [](std::string& b) { b.resize(1570); },
       "element at byte 1536 claims " + std::to_string(words) + " words to follow, the file ends at byte 1570"},
      {"cut inside a header", [](std::string& b) { b.resize(1538); },
       "the file ends at byte 1538, inside the header of the element at byte 1536"},
      {"cut between elements", [&](std::string& b) { b.resize(second); },
       "the file ends at byte " + std::to_string(second) + " without an end-of-design mark"},
      {"too few words", [&](std::string& b) { set_word(b, kFirst + 2, 5); },
       "element at byte 1536 claims 5 words to follow, fewer than an element header holds (16)"},
      {"too many words", [&](std::string& b) { set_word(b, kFirst + 2, 2000); },
       "element at byte 1536 claims 2000 words to follow, more than an element may hold (766)"},
      {"type 0", [&](std::string& b) { set_word(b, kFirst, 0x0005); },
       "element at byte 1536 has type 0 (first word 0x0005)"},
  };
  for (const DamageCase& c : cases) {
    std::string bytes = design;
    c.damage(bytes);
    vornel::testing::write_file(dir_ / "damaged.dgn", bytes);
    const auto result = run("pellax", {"-F", "damaged.dgn"});
    // Each kind of damage ends the run with status 6 and the generic get-error line.
    EXPECT_EQ(result.exit_status, 6) << c.name << "\n" << result.output;
    EXPECT_NE(result.output.find("\n*** dgn get error 5 ***\n"), std::string::npos) << c.name;
    // The stderr line names the file, the cause and read status 5, and says the design file is
    // unchanged.
    EXPECT_NE(
        result.output.find("pellax: damaged.dgn: " + c.expected + " (read status 5); the design file is unchanged\n"),
        std::string::npos)
        << c.name << "\n"
        << result.output;
    // The damaged file must still hold exactly the bytes written to it.
    EXPECT_EQ(file("damaged.dgn"), bytes) << c.name;
  }
}

TEST_F(Pellax, StrokesArcsAndBsplinesAndGoesOnAfterTheComponents) {
  make_design("curves.dgn", R"(arc level=1 origin=0,0 axes=1000,1000 start=0 sweep=90
bspline level=7 order=3 {
  poles : 0 0 5000 5000 10000 0
}
line level=1 : 1 1 2 2
)");
  // Arcs and B-splines only with their stroke options; the line after the
  // curve's poles is read in its own turn.
  ASSERT_EQ(run("pellax", {"-F", "curves.dgn"}).exit_status, 0);
  // Without stroke options only the line at 1724 gives records.
  EXPECT_EQ(positions(points()), (std::vector<long>{1724, 1724}));
  const auto result = run("pellax", {"-F", "curves.dgn", "-sa", "-e", "3,27"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The 90-degree arc of radius 1000 runs from (1000,0), printed "00 1000", to (0,1000). The
  // B-spline's records are its first and last poles, (0,0) and (10000,0).
  EXPECT_EQ(points(),
            "          00         1000     1536\n"
            "        1000           00     1536\n"
            "          00           00     1616\n"
            "          00        10000     1616\n"
            "          01           01     1724\n"
            "          02           02     1724\n");
}

TEST_F(Pellax, AnArcTooLongForTheStrokeBufferIsLeftWithAMessage) {
  // Stroked to within 1 UOR, the arc needs far more vertices than the
  // 11,120-byte stroke buffer holds; the host refuses the stroke.
  make_design("arc.dgn",
              "arc level=1 origin=0,0 axes=100000000,100000000 start=0 sweep=300\n"
              "line level=1 : 1 1 2 2\n");
  // -sa 0.0001 asks for a tolerance fine enough that the stroke cannot fit in the buffer.
  const auto result = run("pellax", {"-F", "arc.dgn", "-sa", "0.0001", "-e", "3,16"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find(
                "pellax: arc.dgn: element of type 16 at byte 1536 left as it is: its vertices cannot be read\n"),
            std::string::npos)
      << result.output;
  // The arc is left out, but the run goes on to the line at 1616 and ends with status 0.
  EXPECT_EQ(positions(points()), (std::vector<long>{1616, 1616}));
}

TEST_F(Pellax, AnElementShorterThanItsVertexCountIsSkippedWithAMessage) {
  // The line string at 1596 claims 700 vertices (count word at file byte 36).
  std::string bytes = file("mixed.dgn");
  // Writes 700 as a little-endian word over the vertex count.
  bytes[1596 + 36] = static_cast<char>(700 & 0xFF);
  bytes[1596 + 37] = static_cast<char>(700 >> 8);
  vornel::testing::write_file(dir_ / "long.dgn", bytes);
  const auto result = run("pellax", {"-F", "long.dgn", "-ll", "10-11"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("pellax: long.dgn: element at byte 1596 is shorter than its counts; skipped\n"),
            std::string::npos)
      << result.output;
  // The line string is skipped with its message, and only the line at 1536 is written for levels
  // 10-11.
  EXPECT_EQ(positions(points()), (std::vector<long>{1536, 1536}));
}

TEST_F(Pellax, ARunThatFailsLeavesTheSettingsFileWithoutItsLastLines) {
  vornel::testing::write_file(dir_ / "cut.dgn", file("mixed.dgn").substr(0, 1570));
  ASSERT_EQ(run("pellax", {"-F", "cut.dgn"}).exit_status, 6);
  // The settings file holds only its first two lines, with no newline after the design name. The
  // maxverts and wt_opt lines are missing.
  EXPECT_EQ(settings(), "set QBT_segdim=2\nset QBT_dgnname=cut.dgn");
}

// Positions: the chain header 1536, its components 1576 and 1628, a line 1690.
TEST_F(Pellax, ExpandsComplexChainsIntoTheirVertices) {
  // Positions: the chain header 1536, its components 1576 and 1628, the line after it 1690.
  make_design("chain.dgn", R"(chain level=1 {
  line level=1 : 0 0 5 5
  linestring level=1 : 5 5 9 0 12 3
}
line level=1 : 12 3 20 20
)");
  ASSERT_EQ(run("pellax", {"-F", "chain.dgn", "-i"}).exit_status, 0);
  // The components give no records of their own; the chain's interior
  // vertices are its expanded ones.
  EXPECT_EQ(points(),
            "          00           00     1536\n"
            "          03           12     1536\n"
            "          05           05       -1\n"
            "          00           09       -1\n"
            "          03           12     1690\n"
            "          20           20     1690\n");
  ASSERT_EQ(run("pellax", {"-F", "chain.dgn", "-r", "-e", "12"}).exit_status, 0);
  // The chain lists as one type 12 element with corners 0,0 and 12,5. Its vertex count is 4
  // because the 2 + 3 component vertices share the joint 5,5.
  EXPECT_EQ(file("list.run01"),
            "     1     3     0           0           0          12           5     0     4    12\n");
}

TEST_F(Pellax, AComplexChainLongerThanAnyBufferGivesItsTrueEnds) {
  // 127 components of 101 vertices: 12,701 vertices, more than the 12,500
  // of a 25,000-integer buffer; the last one is (127000, 0).
  std::string description = "chain level=1 {\n";
  // Component p covers k from 100p to 100p + 100, so each component starts on its predecessor's
  // last vertex. That makes 127 × 100 + 1 = 12701 distinct vertices.
  for (int p = 0; p < 127; ++p) {
    description += "  linestring level=1 :";
    for (int k = 100 * p; k <= 100 * p + 100; ++k)
      description += " " + std::to_string(10 * k) + " " + std::to_string(k % 2);
    description += "\n";
  }
  make_design("long.dgn", description + "}\n");
  ASSERT_EQ(run("pellax", {"-F", "long.dgn", "-i"}).exit_status, 0);
  const std::string records = points();
  // The first two 35-byte records are the chain's true ends, not the ends of a buffer.
  EXPECT_EQ(records.substr(0, 70),
            "          00           00     1536\n"
            "          00       127000     1536\n");
  // Every interior vertex has its record, the last one just before the end.
  EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 12701);
  EXPECT_TRUE(records.ends_with("          01       126990       -1\n")) << records.substr(records.size() - 200);
  EXPECT_NE(settings().find("set QBT_maxverts=12701"), std::string::npos);
}

// A chain whose component cannot be read ends pellax with 97 and its
// message, after the session is closed as on any other failure: neither the
// tool nor the host it started leaves a shared object behind. Positions: the
// header 1536 (its component count at byte 38), the lines 1576 and 1628.
TEST_F(Pellax, AnUnreadableChainComponentEndsWith97AndLeavesNoSharedObject) {
  make_design("chain.dgn", R"(chain level=1 {
  line level=1 : 0 0 5 5
  line level=1 : 5 5 9 0
}
)");
  std::string more = file("chain.dgn");
  // The component count at byte 38 becomes 3 while only two components follow.
  more[1536 + 38] = 3;  // one component more than the file holds
  // Cutting at 1640 ends the file inside the second line at 1628.
  const std::string cut = file("chain.dgn").substr(0, 1640);
  const struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"count beyond the file's end", more,
       "\nError reading dgn file in 12 - type 3 at Block: 3 byte: 144\nERROR (1011): At end of file\n"},
      {"last component cut off", cut,
       "\nError reading dgn file in 12 - type 3 at Block: 3 byte: 92\nERROR (1011): At end of file\n"},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case that produced it.
    SCOPED_TRACE(c.name);
    vornel::testing::write_file(dir_ / "bad.dgn", c.bytes);
    const std::filesystem::path record = dir_ / "hosts.record";
    // The record file is removed first, so it lists only the host started by this case.
    std::filesystem::remove(record);
    // The program is started directly so its pid is known. The environment names the run, the
    // process, the host's directory and the record file the host is logged to.
    vornel::testing::StartedProgram pellax("pellax", {"-F", "bad.dgn"}, dir_.path(),
                                           {{"QBT_segpid", "run01xyz"},
                                            {"QBT_proc", "vornel"},
                                            {"MS_EXE", VORNEL_BIN_DIR},
                                            {"MS_RUNRECORD", record.string()}});
    const auto result = pellax.wait();
    EXPECT_EQ(result.exit_status, 97) << result.output;
    // The message must be the last output, since pellax stops right after it.
    EXPECT_TRUE(result.output.ends_with(c.message)) << result.output;
    const std::vector<pid_t> hosts = vornel::testing::hosts_in_run_record(record);
    // Exactly one host is logged for the run.
    EXPECT_EQ(hosts.size(), 1u);
    // No shared object of the run may remain, looked up by pellax's pid and the host's.
    EXPECT_EQ(vornel::testing::objects_of_run(pellax.pid(), hosts), std::vector<std::string>{});
  }
}

// Either end of a run killed while pellax works: the one left removes its
// own objects and the dead one's (TCB, queue, mutex, events), so that no
// object of the run remains once both have ended.
TEST_F(Pellax, EitherEndKilledMidRunLeavesNoSharedObjectOfTheRun) {
  // Each arc is stroked by the host: a run of a second or so.
  std::string description;
  // Twenty thousand 90-degree arcs, each stroked by the host, keep the run going long enough to be
  // interrupted.
  for (int i = 0; i < 20000; ++i)
    description += "arc level=1 origin=" + std::to_string(i) + ",0 axes=1000,1000 start=0 sweep=90\n";
  make_design("many.dgn", description);
  const struct Case {
    const char* name;
    bool kill_host;  // otherwise pellax is killed
  } cases[] = {{"host killed", true}, {"pellax killed", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path record = dir_ / "hosts.record";
    std::filesystem::remove(record);
    // dimen.run01 is removed so that it reappears only once this case's design is open.
    std::filesystem::remove(dir_ / "dimen.run01");
    vornel::testing::StartedProgram pellax("pellax", {"-F", "many.dgn", "-sa", "-e", "16"}, dir_.path(),
                                           {{"QBT_segpid", "run01xyz"},
                                            {"QBT_proc", "vornel"},
                                            {"MS_EXE", VORNEL_BIN_DIR},
                                            {"MS_RUNRECORD", record.string()}});
    // The settings file is made once the design is open; pellax is held
    // there while the host is killed, so that it dies mid-run.
    ASSERT_TRUE(vornel::testing::wait_until(
        [&] { return std::filesystem::exists(dir_ / "dimen.run01") || pellax.has_ended(); }, std::chrono::seconds(30)));
    // Stopping pellax holds it mid-run while the host is found and one end is killed.
    kill(pellax.pid(), SIGSTOP);
    const std::vector<pid_t> hosts = vornel::testing::hosts_in_run_record(record);
    ASSERT_EQ(hosts.size(), 1u);
    const pid_t host = hosts.front();
    if (c.kill_host) {
      kill(host, SIGKILL);
      // pellax resumes only after the host is dead, so it finds its host gone.
      kill(pellax.pid(), SIGCONT);
      const auto result = pellax.wait();
      // The surviving pellax reports signal 9 as the host's end.
      EXPECT_NE(result.output.find("Design host terminated due to signal of 9"), std::string::npos) << result.output;
    } else {
      kill(pellax.pid(), SIGKILL);
      // The killed pellax is reaped before the checks.
      pellax.wait();
    }
    // A host whose client died is told so and ends by itself.
    EXPECT_TRUE(
        vornel::testing::wait_until([&] { return vornel::testing::process_ended(host); }, std::chrono::seconds(10)));
    // Checked after both ends have ended: no object of the run remains, whichever one was killed.
    EXPECT_EQ(vornel::testing::objects_of_run(pellax.pid(), hosts), std::vector<std::string>{});
  }
}
}  // namespace
}  // namespace vornel::extract::testing
