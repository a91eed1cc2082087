// Linear parameters through whole runs of the driver: the slope, length,
// end coordinates and elevations of each written piece in its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "joiner/tests/chain_run_fixture.h"

namespace {

using namespace vornel::joiner::testing;

// Table 9 (lin) has eight real columns and one row whose values all start null, so in the query
// output every column the run writes shows a value and every column it skips stays empty. The
// designs link to it with link=9/1.
const char* const kParameters =
    "table lin 9\n"
    "column slope real\n"
    "column dist real\n"
    "column fx real\n"
    "column fy real\n"
    "column hz real\n"
    "column tx real\n"
    "column ty real\n"
    "column lz real\n"
    "row 1 null null null null null null null null\n";

// Columns in the order the -XY value names them.
std::string all_columns(int slope_opt, int dist_opt, int high_z_opt) {
  // The number after slope, dist and hz selects how that column is worked out; the cases below
  // show slope 1 to 4, dist 1 (plan) or 2 (along the slope), and hz 1 (highest and lowest) or 0
  // (start and end). For example, all_columns(2, 2, 0) gives
  // "lin,slope,2,dist,2,fx,fy,hz,0,tx,ty,lz".
  return "lin,slope," + std::to_string(slope_opt) + ",dist," + std::to_string(dist_opt) + ",fx,fy,hz," +
         std::to_string(high_z_opt) + ",tx,ty,lz";
}

class LinearParameters : public ChainRun {
 protected:
  ProgramResult run_with(const std::string& design, const std::vector<std::string>& options) {
    // Removing the database and its -wal and -shm files before each run means each case in a loop
    // starts from the row of nulls, not from the previous case's values.
    for (const char* name : {"d.db", "d.db-wal", "d.db-shm"}) std::filesystem::remove(dir_ / name);
    make_database(kParameters);
    return join(design, options);
  }
  // Each column is separated by '|', and a null shows as nothing between the bars, so "|||||||"
  // means no column was written.
  std::string row() { return query("select slope, dist, fx, fy, hz, tx, ty, lz from lin;"); }
};

// Spatial trace: plan length is 5 + 5 = 10, and slope length is sqrt(29) + sqrt(26) ≈ 10.48. The
// total rise (highest 2 minus lowest 0) gives 20% or atan(0.2) = 11.31 degrees. The end-to-end
// rise of 1 gives 10% or 5.71 degrees. With hz 0, hz and lz take the start and end elevations 0
// and 1.
TEST_F(LinearParameters, EveryOptionAndColumnTakesItsValue) {
  // 3-D, 100 UOR a master unit, origin (1000,2000,300): the piece runs from
  // (0,0,0) over (3,4,2) to (6,8,1) in master units, 10 long in plan.
  const std::string spatial =
      "dimension 3\nunits 1 100\norigin 1000 2000 300\n"
      "linestring level=10 link=9/1 : 1000 2000 300 1300 2400 500 1600 2800 400\n";
  // At 100 UOR a master unit, the flat line runs from (0,0) to (3,4), so every length option gives
  // 5 and tx,ty is 3,4.
  const std::string flat = "units 1 100\nline level=10 link=9/1 : 0 0 300 400\n";
  // Straight up and straight down: no plan length at all.
  const std::string up = "dimension 3\nunits 1 100\nline level=10 link=9/1 : 0 0 0 0 0 500\n";
  // Neither vertical piece has any plan length, so dist 1 gives 0.0 and dist 2 gives 5. The degree
  // options give ±90, but the percent options leave slope null.
  const std::string down = "dimension 3\nunits 1 100\nline level=10 link=9/1 : 0 0 500 0 0 0\n";
  struct Case {
    const char* name;
    std::string design;
    std::vector<std::string> options;
    const char* row;
  };
  // In the "only the columns named" case, an empty name skips its column even when an option
  // number follows it, so dist and hz stay null. With -f, the from columns take the line's far end
  // (-3,-4) and the to columns take its first point.
  const Case cases[] = {
      {"percent over the total rise, plan length, highest and lowest elevation",
       spatial,
       {"-XY", all_columns(1, 1, 1)},
       "20.0|10.0|0.0|0.0|2.0|6.0|8.0|0.0\n"},
      {"percent over the end-to-end rise, slope length, end elevations",
       spatial,
       {"-XY", all_columns(2, 2, 0)},
       "10.0|10.48|0.0|0.0|0.0|6.0|8.0|1.0\n"},
      {"degrees of the total rise", spatial, {"-XY", all_columns(3, 1, 1)}, "11.31|10.0|0.0|0.0|2.0|6.0|8.0|0.0\n"},
      {"degrees of the end-to-end rise",
       spatial,
       {"-XY", all_columns(4, 2, 1)},
       "5.71|10.48|0.0|0.0|2.0|6.0|8.0|0.0\n"},
      {"a 2-D piece: slope 0 by percent", flat, {"-XY", all_columns(1, 2, 1)}, "0.0|5.0|0.0|0.0|0.0|3.0|4.0|0.0\n"},
      {"a 2-D piece: slope 0 by end-to-end percent",
       flat,
       {"-XY", all_columns(2, 1, 0)},
       "0.0|5.0|0.0|0.0|0.0|3.0|4.0|0.0\n"},
      {"a 2-D piece: slope 0 by degrees", flat, {"-XY", all_columns(3, 1, 1)}, "0.0|5.0|0.0|0.0|0.0|3.0|4.0|0.0\n"},
      {"a 2-D piece: slope 0 by end-to-end degrees",
       flat,
       {"-XY", all_columns(4, 1, 1)},
       "0.0|5.0|0.0|0.0|0.0|3.0|4.0|0.0\n"},
      {"a rising vertical piece is 90 degrees",
       up,
       {"-XY", all_columns(3, 2, 1)},
       "90.0|5.0|0.0|0.0|5.0|0.0|0.0|0.0\n"},
      {"a falling vertical piece is -90 degrees end to end",
       down,
       {"-XY", all_columns(4, 1, 0)},
       "-90.0|0.0|0.0|0.0|5.0|0.0|0.0|0.0\n"},
      {"a vertical piece has no percentage", up, {"-XY", all_columns(1, 1, 1)}, "|0.0|0.0|0.0|5.0|0.0|0.0|0.0\n"},
      {"nor an end-to-end one", down, {"-XY", all_columns(2, 1, 1)}, "|0.0|0.0|0.0|5.0|0.0|0.0|0.0\n"},
      {"only the columns named are written", flat, {"-XY", "lin,slope,1,,1,fx,,,1,tx,,"}, "0.0||0.0|||3.0||\n"},
      {"coordinates follow the direction the chain is written in",
       "units 1 100\nline level=10 link=9/1 : 0 0 -300 -400\n",
       {"-f", "-XY", all_columns(1, 1, 1)},
       "0.0|5.0|-3.0|-4.0|0.0|0.0|0.0|0.0\n"},
      {"a chain that is not written still gets its parameters",
       flat,
       {"-J", "0", "-XY", all_columns(1, 1, 1)},
       "0.0|5.0|0.0|0.0|0.0|3.0|4.0|0.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult run = run_with(c.design, c.options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(row(), c.row);
    // Each design links to row 1 of table 9, which exists, so the missing-row message must never
    // appear.
    EXPECT_EQ(run.output.find("No mslink"), std::string::npos) << run.output;
  }
}

// A refused column update is reported with its statement, in the order the
// columns are written; the other columns are still written, and the run
// fails at its end (without safety copies, so that its writes stay).
TEST_F(LinearParameters, ARefusedColumnIsReportedInTurnAndTheOthersAreWritten) {
  make_database(kParameters);
  // These SQLite triggers abort any update of dist or tx. This shows that each column is updated
  // by its own statement, so the other six columns still receive values.
  for (const char* column : {"dist", "tx"})
    query(std::string("create trigger refuse_") + column + " before update of " + column +
          " on lin begin select raise(abort, 'refused'); end;");
  const ProgramResult run =
      join("units 1 100\nline level=10 link=9/1 : 0 0 300 400\n", {"-XY", all_columns(1, 1, 1), "--no-backup"});
  // The test expects status 92 from a run that ended with refused writes. --no-backup keeps the
  // partial writes in place so the row can be checked.
  ASSERT_EQ(run.exit_status, 92) << run.output;
  EXPECT_EQ(row(), "0.0||0.0|0.0|0.0||4.0|0.0\n");
  EXPECT_NE(run.output.find("vornel: 2 database writes were refused; the first: update lin set dist=5.00 where "
                            "mslink=1;"),
            std::string::npos)
      << run.output;
  // The positions of the two error lines in the output are compared to show that refusals are
  // reported in column order: dist before tx.
  const auto dist = run.output.find("\nError updating row in lin: update lin set dist=5.00 where mslink=1;");
  const auto tx = run.output.find("\nError updating row in lin: update lin set tx=3.00 where mslink=1;");
  EXPECT_NE(dist, std::string::npos) << run.output;
  EXPECT_NE(tx, std::string::npos) << run.output;
  EXPECT_LT(dist, tx) << run.output;
}

TEST_F(LinearParameters, APieceWithoutItsRowIsReportedAndSkipped) {
  // Table 8 does not exist in the database, so the piece has no row. The run still succeeds and
  // announces the load, but reports the element and leaves row 1 of table 9 untouched.
  const ProgramResult run =
      run_with("units 1 100\nline level=10 link=8/1 : 0 0 300 400\n", {"-XY", all_columns(1, 1, 1)});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  EXPECT_NE(run.output.find("\n No mslink for graphic element"), std::string::npos) << run.output;
  EXPECT_EQ(row(), "|||||||\n");
  EXPECT_NE(run.output.find("\nWill load linear parameters to the database\n"), std::string::npos) << run.output;
}

}  // namespace
