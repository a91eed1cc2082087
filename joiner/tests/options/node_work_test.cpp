// Node points, node rows and id transfer through whole runs: the node
// points and flags in the design file, the node and line rows in the
// database, the catalog and the summary lines. One master unit is 10000 UOR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "joiner/tests/chain_run_fixture.h"

namespace {

using namespace vornel::joiner::testing;

// Three lines meet at 10000,0; their far ends dangle. The middle one starts
// at the junction, the first ends there, the third starts there.
constexpr const char* kJunction =
    "line level=10 link=17/1 : 0 0 10000 0\n"
    "line level=10 link=17/2 : 10000 0 20000 0\n"
    "line level=10 link=17/3 : 10000 0 10000 10000\n";

constexpr const char* kLineTable =
    "table lines 17\ncolumn from_id text\ncolumn to_id text\n"
    "row 1 'A' 'B'\nrow 2 'C' 'D'\nrow 3 'E' 'F'\n";

// Each element is read from the dump of the design file the run wrote, field by field with
// dump_field.
class NodeRun : public ChainRun {
 protected:
  // Zero-length lines in the file: "level color weight x,y links".
  std::vector<std::string> node_points() {
    std::vector<std::string> found;
    // A node point is a type 3 element whose vertices field is "a;b" with both halves equal. An
    // element with more vertices has more text after the semicolon, so its halves differ and it is
    // skipped.
    for (const std::string& line : dump_lines()) {
      const std::string v = dump_field(line, "vertices");
      const auto semicolon = v.find(';');
      if (dump_field(line, "type") != "3" || semicolon == std::string::npos ||
          v.substr(0, semicolon) != v.substr(semicolon + 1))
        continue;
      // For example, "30 1 17 0,0 db:18/5" is a node point on level 30, with colour 1 and weight
      // 17, at 0,0, linked to table 18 row 5.
      found.push_back(dump_field(line, "level") + " " + dump_field(line, "color") + " " + dump_field(line, "weight") +
                      " " + v.substr(0, semicolon) + " " + dump_field(line, "links"));
    }
    return found;
  }

  // Type 15 elements are the ellipses the duplicate-node flagging draws. Each is reported by
  // level, colour, weight, origin and axes.
  std::vector<std::string> ellipses() {
    std::vector<std::string> found;
    for (const std::string& line : dump_lines())
      if (dump_field(line, "type") == "15")
        found.push_back(dump_field(line, "level") + " " + dump_field(line, "color") + " " + dump_field(line, "weight") +
                        " " + dump_field(line, "origin") + " " + dump_field(line, "axes"));
    return found;
  }

  // EXPECT rather than ASSERT lets the caller go on checking the database and output even when the
  // run fails.
  ProgramResult run_ok(const std::string& design, const std::vector<std::string>& options) {
    ProgramResult result = join(design, options);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    return result;
  }
};

// The id column's name must not matter, short names included.
class NodeIdColumn : public NodeRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(NodeIdColumn, PlacesANodeWithARowWhereNoneIs) {
  const std::string id = GetParam();
  // Table 18 starts with next occurrence 5, so the four new node rows take mslinks 5 to 8.
  make_database("table nodes 18 5\ncolumn " + id + " text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n");
  const ProgramResult result = run_ok(kJunction, {"-PN", "30,nodes," + id + ",cnt,x,y"});
  // The id column receives each new row's mslink. cnt is the number of line ends at the node (3 at
  // the junction), and x,y are in master units (10000 UOR each). The numbering follows y, then x.
  EXPECT_EQ(query("select mslink, " + id + ", cnt, x, y from nodes order by mslink;"),
            "5|5|1|0.0|0.0\n6|6|3|1.0|0.0\n7|7|1|2.0|0.0\n8|8|1|1.0|1.0\n");
  EXPECT_EQ(query("select nextocc from mscatalog where tablename='nodes';"), "9\n");
  // In these expected points, colour equals the node's count and weight equals the count plus 16:
  // 1 and 17 at a dangle, 3 and 19 at the junction.
  EXPECT_EQ(node_points(), (std::vector<std::string>{"30 1 17 0,0 db:18/5", "30 3 19 10000,0 db:18/6",
                                                     "30 1 17 20000,0 db:18/7", "30 1 17 10000,10000 db:18/8"}));
  // The escaped backslash stands for one literal backslash between the two summary phrases in the
  // output.
  EXPECT_NE(result.output.find("\nplaced 4 nodes on level 30\\updated 0 node values\n"), std::string::npos)
      << result.output;
}

// One long id column name and one two-letter name are tested.
INSTANTIATE_TEST_SUITE_P(IdColumns, NodeIdColumn, ::testing::Values("node_id", "id"));

TEST_F(NodeRun, NumbersNewNodesPastTheRowsAlreadyThereWhenTheCatalogLags) {
  make_database(
      "table nodes 18 2\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n"
      "row 1 'old' 0 0 0\nrow 2 'old' 0 0 0\n");
  // The catalog says 2 though row 2 exists.
  ASSERT_EQ(query("update mscatalog set nextocc=2 where tablename='nodes';"), "");
  const ProgramResult result = run_ok("line level=10 : 0 0 10000 0\n", {"-PN", "30,nodes,node_id,cnt,x,y"});
  // The one line has two dangling ends. They get rows 3 and 4, past the rows already there rather
  // than at the catalog's 2, so no insert fails. The catalog then moves on to 5.
  EXPECT_EQ(query("select mslink, node_id from nodes where mslink > 2 order by mslink;"), "3|3\n4|4\n");
  EXPECT_EQ(query("select nextocc from mscatalog where tablename='nodes';"), "5\n");
  EXPECT_EQ(result.output.find("Error inserting row"), std::string::npos) << result.output;
}

TEST_F(NodeRun, PlacesNodePointsAtTheirElevationInThreeDimensionalFiles) {
  make_database("table nodes 18 1\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n");
  run_ok("dimension 3\nline level=10 : 0 0 500 10000 0 700\n", {"-PN", "30,nodes,node_id,cnt,x,y"});
  // In a 3-D file the node points keep their elevations (500 and 700), while the rows hold only
  // x,y in master units.
  EXPECT_EQ(node_points(), (std::vector<std::string>{"30 1 17 0,0,500 db:18/1", "30 1 17 10000,0,700 db:18/2"}));
  EXPECT_EQ(query("select * from nodes order by mslink;"), "1|1|1|0.0|0.0\n2|2|1|1.0|0.0\n");
}

// A node element (a zero-length line linked to the node table) at 10000,0
// where two lines start.
constexpr const char* kNodeWithTwoStarts =
    "line level=30 link=18/7 : 10000 0 10000 0\n"
    "line level=10 link=17/1 : 10000 0 20000 0\n"
    "line level=10 link=17/2 : 10000 0 10000 10000\n";

// Next occurrence 20 means any node placed as a new row is numbered from 20.
constexpr const char* kNodeTable =
    "table nodes 18 20\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n";

TEST_F(NodeRun, UpdatesTheRowOfANodeElementAlreadyThere) {
  make_database(std::string(kNodeTable) + "row 7 'N7' null null null\n");
  const ProgramResult result = run_ok(kNodeWithTwoStarts, {"-PNU", "30,nodes,node_id,cnt,x,y"});
  // Row 7 belongs to the node element already at 10000,0. -PNU updates its count to 2 (two lines
  // start there) and its x,y, and keeps its id N7. The two far ends become rows 20 and 21.
  EXPECT_EQ(query("select * from nodes order by mslink;"), "7|N7|2|1.0|0.0\n20|20|1|2.0|0.0\n21|21|1|1.0|1.0\n");
  // Only the two dangling ends got new node points.
  EXPECT_EQ(node_points().size(), 3u) << result.output;
  EXPECT_NE(result.output.find("\nplaced 2 nodes on level 30\\updated 1 node values\n"), std::string::npos)
      << result.output;
}

// Node rows are updated without waiting for each answer; a refused one is
// still reported in its place among the run's lines, and the rows around it
// are written. Only the row written counts, and the run fails at its end
// (without safety copies, so that what it wrote stays to be looked at).
TEST_F(NodeRun, ARefusedNodeRowIsReportedInItsPlaceAndTheOthersAreUpdated) {
  make_database(std::string(kNodeTable) + "row 7 'N7' null null null\nrow 8 'N8' null null null\n" +
                "row 9 'N9' null null null\n");
  // The trigger refuses updates to every row except 8, so rows 7 and 9 stay null. Row 8 gets cnt 2
  // because both lines meet at 30000,0, and it is the only update counted.
  query("create trigger refuse before update on nodes when old.mslink <> 8 begin select raise(abort, 'no'); end;");
  const std::string design =
      "line level=30 link=18/7 : 10000 0 10000 0\n"
      "line level=30 link=18/8 : 30000 0 30000 0\n"
      "line level=30 link=18/9 : 50000 0 50000 0\n"
      "line level=10 link=17/1 : 10000 0 30000 0\n"
      "line level=10 link=17/2 : 30000 0 50000 0\n";
  const ProgramResult result = join(design, {"-PNU", "30,nodes,node_id,cnt,x,y", "--no-backup"});
  // Status 92 marks the refused writes. --no-backup keeps what was written so it can be checked.
  EXPECT_EQ(result.exit_status, 92) << result.output;
  EXPECT_EQ(query("select * from nodes order by mslink;"), "7|N7|||\n8|N8|2|3.0|0.0\n9|N9|||\n");
  EXPECT_NE(result.output.find("\nplaced 0 nodes on level 30\\updated 1 node values\n"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("vornel: 2 database writes were refused; the first: update nodes set cnt=1,x=1.00,"
                               "y=0.00 where mslink=7;: ERROR (912)"),
            std::string::npos)
      << result.output;
  // Each refusal stands where the node's update was made: before the
  // progress line of the points that follow.
  const std::string expected =
      "\nTotal number of point records input = 10\n"
      "\nError updating row in nodes - values: update nodes set cnt=1,x=1.00,y=0.00 where mslink=7;"
      "\n    2 Points Processed -  20 Percent Complete"
      "\n    4 Points Processed -  40 Percent Complete"
      "\n    6 Points Processed -  60 Percent Complete"
      "\n    8 Points Processed -  80 Percent Complete"
      "\nError updating row in nodes - values: update nodes set cnt=1,x=5.00,y=0.00 where mslink=9;"
      "\n   10 Points Processed - 100 Percent Complete"
      "\n\nQBT_vornel finishing ......\n";
  EXPECT_NE(result.output.find(expected), std::string::npos) << result.output;
}

TEST_F(NodeRun, FlagsTwoDifferentNodesAtOnePointAndLeavesThemAlone) {
  make_database(std::string(kNodeTable) + "row 7 'N7' null null null\nrow 8 'N8' null null null\n");
  // Two node elements, rows 8 and 7, stand at the same point 10000,0.
  const std::string design = std::string("line level=30 link=18/8 : 10000 0 10000 0\n") + kNodeWithTwoStarts;
  const ProgramResult result = run_ok(design, {"-PNU", "30,nodes,node_id,cnt,x,y", "-Pfdups", "40,1", "-ll", "10,30"});
  // Neither row is updated because the point has two different nodes. Only rows below 20 are
  // checked, leaving out any rows placed at the far ends.
  EXPECT_EQ(query("select * from nodes where mslink < 20 order by mslink;"), "7|N7|||\n8|N8|||\n");
  // Colour: the two line ends; weight: that number + 16.
  EXPECT_EQ(ellipses(), std::vector<std::string>{"40 2 18 10000,0 10000,12000"});
  EXPECT_NE(result.output.find("\n  Flagged 1 multiple node points\n"), std::string::npos) << result.output;
}

TEST_F(NodeRun, CopiesAgreeingLineIdsToTheNode) {
  struct Case {
    const char* name;
    const char* second_from_id;
    const char* node_row;
    const char* message;
  };
  const Case cases[] = {
      {"both lines say N7", "N7", "7|N7\n",
       "\n  Updated 1 node id values in the nodes table using the from/to id values in the lines table\n"},
      {"N7 and N8 conflict", "N8", "7|\n",
       "\nFound conflicting id values of 'N7' and 'N8' at this node - will not perform update for this node\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the d.db file is removed before each case, so make_database builds both tables afresh
    // for it.
    std::filesystem::remove(dir_ / "d.db");
    make_database(std::string(kNodeTable) + "row 7 null null null null\n" +
                  "table lines 17\ncolumn from_id text\ncolumn to_id text\nrow 1 'N7' 'X'\nrow 2 '" + c.second_from_id +
                  "' 'Y'\n");
    // Both lines start at node row 7, whose id is null. Their from_id values are copied to node_id
    // only when they agree; when they conflict, node_id stays null and the conflict is reported.
    const ProgramResult result = run_ok(kNodeWithTwoStarts, {"-ID_L2N", "nodes,node_id,lines,from_id,to_id"});
    EXPECT_EQ(query("select mslink, node_id from nodes;"), c.node_row);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

TEST_F(NodeRun, CopiesTheNodeIdToTheLinesFromAndToIds) {
  struct Case {
    const char* name;
    const char* node_id;
    const char* id_type;
    const char* lines;
    const char* message;
  };
  // The last field of the option gives the id type. With N the id goes into the update unquoted,
  // so "from_id=N7" is refused and the lines keep A,B,C,D, yet the run still ends with status 0.
  // With T the quote is doubled, so O'Hare arrives intact.
  const Case cases[] = {
      {"a numeric id", "42", "N", "1|42|B\n2|C|42\n",
       "\n  Updated 2 from_id/to_id id values in the lines table using the node_id values in the nodes table\n"},
      {"a text id with a quote", "O''Hare", "T", "1|O'Hare|B\n2|C|O'Hare\n", "Updated 2 from_id/to_id"},
      {"a text id given as numeric is refused", "N7", "N", "1|A|B\n2|C|D\n",
       "\nError updating row in lines: update lines set from_id=N7 where mslink=1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "d.db");
    make_database(std::string(kNodeTable) + "row 7 '" + c.node_id + "' null null null\n" +
                  "table lines 17\ncolumn from_id text\ncolumn to_id text\nrow 1 'A' 'B'\nrow 2 'C' 'D'\n");
    // Line 1 starts at the node; line string 2 ends there.
    const ProgramResult result = run_ok(
        "line level=30 link=18/7 : 10000 0 10000 0\nline level=10 link=17/1 : 10000 0 20000 0\n"
        "linestring level=10 link=17/2 : 0 5000 0 0 10000 0\n",
        {"-ID_N2L", std::string("nodes,node_id,lines,from_id,to_id,") + c.id_type});
    EXPECT_EQ(query("select * from lines order by mslink;"), c.lines);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

TEST_F(NodeRun, RefusesIdTransferOnAListFileWhoseRecordsCarryNoNodeLinks) {
  write_file(dir_ / "d.txt", kNodeWithTwoStarts);
  // dgntool builds the design file and then a list file over it. The run below reads the list (-U)
  // rather than a design file.
  ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir_.path()).exit_status, 0);
  write_file(dir_ / "l.txt", "file 1 d.dgn\nelement 1 3 0\nend\n");
  ASSERT_EQ(run_program("dgntool", {"make-list", "l.txt", "l.ulf"}, dir_.path()).exit_status, 0);
  const char* path = std::getenv("PATH");
  // VORNEL_BIN_DIR is put ahead of PATH so that perl -S can find vornel.pl and the tools it calls.
  const std::string tools = std::string(VORNEL_BIN_DIR) + ":" + (path != nullptr ? path : "");
  for (const char* option : {"-ID_N2L", "-ID_L2N"}) {
    SCOPED_TRACE(option);
    const ProgramResult result =
        run_program("/usr/bin/perl", {"-S", "vornel.pl", "-U", "l.ulf", option, "nodes,node_id,lines,from_id,to_id"},
                    dir_.path(), {{"PATH", tools}});
    // Both options are refused with status 1 and a message, and the output holds no QBT_quillet
    // text.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("-ID_N2L and -ID_L2N need a design file (-F)"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("QBT_quillet"), std::string::npos) << result.output;
  }
}

}  // namespace
