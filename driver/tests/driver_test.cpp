// The run driver end to end: "perl -S vornel.pl" with the build's bin folder
// on PATH, real tools, real dgnhost processes, design files made by dgntool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/run_program.h"

namespace {

using vornel::testing::ProgramResult;
using vornel::testing::read_file;
using vornel::testing::run_program;
using vornel::testing::TempDir;
using vornel::testing::write_file;

const char* const kDesign = R"(units 10 1000 m cm
line level=10 link=77/9 : 0 0 100 0
line level=10 : 100 0 200 50
linestring level=11 : 200 50 300 50 300 100
line level=12 : 5 5 6 6
)";

class Driver : public vornel::testing::DriverFixture {
 protected:
  void SetUp() override {
    write_file(dir_ / "d.txt", kDesign);
    ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir_.path()).exit_status, 0);
  }

  std::vector<std::string> databases() const { return files_with_extension(".db"); }
};

TEST_F(Driver, RunsExtractorSorterAndJoinerAndRemovesTheRunFiles) {
  const ProgramResult result = drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,2"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const auto extract = result.output.find("RUNNING QBT_pellax");
  const auto sort = result.output.find("\nSorvik sorting from startstp.");
  const auto join = result.output.find("RUNNING QBT_vornel");
  ASSERT_NE(extract, std::string::npos) << result.output;
  ASSERT_NE(sort, std::string::npos) << result.output;
  ASSERT_NE(join, std::string::npos) << result.output;
  EXPECT_LT(extract, sort);
  EXPECT_LT(sort, join);
  // The two level-10 lines meet end to end: the joiner makes one of them.
  EXPECT_NE(result.output.find("Converted 3 segments into 2 line strings/lines"), std::string::npos) << result.output;
  EXPECT_TRUE(run_files().empty());
  // The default database beside the design file, with an empty catalog.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "d.db"));
}

TEST_F(Driver, RecordsTheToolsOptionsSoThatRenderTellsTheKindsOfFlag) {
  const ProgramResult result = drive({"-F", "d.dgn", "-ll", "10-12", "-D", "60,1", "-M", "61,1"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(read_file(dir_ / "d.dgn.vornel" / "undo" / "after").find("\noptions=-F d.dgn -ll 10-12 -D 60,1 -M 61,1\n"),
            std::string::npos);
  // The ends of the level-10 chain, of the level-11 line string and of the
  // short level-12 line dangle; no point has more than two lines.
  const ProgramResult drawn = run_program("dgntool", {"render", "d.dgn", "d.svg"}, dir_.path());
  ASSERT_EQ(drawn.exit_status, 0) << drawn.output;
  EXPECT_EQ(drawn.output, "");
  const std::string svg = read_file(dir_ / "d.svg");
  EXPECT_NE(svg.find(">dangling ends (-D), level 60 (4)</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("more than two lines meet"), std::string::npos);

  // Once the file changes, the record no longer describes it.
  write_file(dir_ / "e.txt", "line level=60 : 0 0 10 10\n");
  ASSERT_EQ(run_program("dgntool", {"make", "e.txt", "d.dgn"}, dir_.path()).exit_status, 0);
  const ProgramResult changed = run_program("dgntool", {"render", "d.dgn", "d.svg"}, dir_.path());
  ASSERT_EQ(changed.exit_status, 0) << changed.output;
  EXPECT_NE(changed.output.find("d.dgn.vornel/undo/after: warning: the run's options are not used"), std::string::npos)
      << changed.output;
  EXPECT_EQ(read_file(dir_ / "d.svg").find("dangling ends"), std::string::npos);
}

TEST_F(Driver, KeepsSortedRunFilesWithK) {
  const ProgramResult result = drive({"-F", "d.dgn", "-ll", "10-11", "-k"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(run_files().size(), 3u);
  EXPECT_EQ(kept("sorted."),
            "          00           00     1536\n"
            "          00          100     1536\n"
            "          00          100     1596\n"
            "          50          200     1596\n"
            "          50          200     1648\n"
            "         100          300     1648\n");
  EXPECT_NE(kept("dimen.").find("set QBT_maxverts=6"), std::string::npos);
}

TEST_F(Driver, RunsAListFileThroughQuilletAndA3dFileThroughPellax) {
  write_file(dir_ / "l.txt", "file 1 d.dgn\nelement 1 3 0\nelement 1 3 60\nend\n");
  ASSERT_EQ(run_program("dgntool", {"make-list", "l.txt", "l.ulf"}, dir_.path()).exit_status, 0);
  ProgramResult result = drive({"-U", "l.ulf", "-W", "0.5,0,0", "-k"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("RUNNING QBT_quillet"), std::string::npos);
  EXPECT_NE(kept("dimen.").find("set QBT_dgnname=d.dgn"), std::string::npos);

  write_file(dir_ / "s.txt", "dimension 3\nline level=1 : 0 0 0 5 5 5\nline level=1 : 5 5 5 9 9 9\n");
  ASSERT_EQ(run_program("dgntool", {"make", "s.txt", "s.dgn"}, dir_.path()).exit_status, 0);
  result = drive({"-F", "s.dgn"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
}

TEST_F(Driver, NodeOptionsTakeTheEntityNumberFromTheCatalog) {
  make_node_database("d.db");
  const ProgramResult result = drive({"-F", "d.dgn", "-ll", "10", "-PN", "5,nodes,node_id,cnt,x,y", "-k"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // Node-link records: the mslink of the linkage to entity 77.
  EXPECT_EQ(kept("startstp."),
            "          00           00     1536            9\n"
            "          00          100     1536            9\n"
            "          00          100     1596            0\n"
            "          50          200     1596            0\n");
}

struct FailureCase {
  const char* name;
  std::vector<std::string> options;
  int status;
  const char* message;
};

TEST_F(Driver, JoinsAFileLargerThanTheExtractorsRecordLimitInOneRun) {
  // The limit lowered to 2 records makes the three selected lines a file
  // over the limit: the extractor alone takes one line and says so.
  const std::vector<std::pair<std::string, std::string>> lowered = {{"QBT_maxrecords", "2"}};
  const ProgramResult alone =
      run_program("pellax", {"-F", "d.dgn", "-ll", "10-11"}, dir_.path(),
                  {{"QBT_segpid", "alone"}, {"QBT_proc", "vornel"}, {"MS_EXE", VORNEL_BIN_DIR}, lowered[0]});
  ASSERT_EQ(alone.exit_status, 0) << alone.output;
  EXPECT_NE(alone.output.find("2 point maximum met - will process this many elements now"), std::string::npos)
      << alone.output;
  EXPECT_NE(read_file(dir_ / "dimen.alone").find("QBT_maxverts=2"), std::string::npos);
  remove_run_files();

  const ProgramResult result = drive({"-F", "d.dgn", "-ll", "10-11"}, lowered);
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(result.output.find("point maximum met"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Converted 3 segments into 2 line strings/lines"), std::string::npos) << result.output;
}

TEST_F(Driver, StopsAtTheFirstToolThatFailsWithItsStatus) {
  write_file(dir_ / "notes.dgn", "not a design file\n");
  const FailureCase cases[] = {
      {"extractor", {"-F", "d.dgn", "-v", "0"}, 97, "pellax failed with status 97"},
      {"design file missing", {"-F", "nosuch.dgn"}, 5, "pellax failed with status 5"},
      {"not a design file", {"-F", "notes.dgn"}, 5, "pellax failed with status 5"},
      {"argument where an option belongs",
       {"-F", "d.dgn", "stray"},
       1,
       "vornel refused the command line with status 1"},
      {"joiner's check", {"-F", "d.dgn", "-L", "99"}, 2, "vornel refused the command line with status 2"},
      // Slope breaks need a 3-D file: only the extraction tells the dimension.
      {"joiner after the extraction", {"-F", "d.dgn", "-B", "1,0,5,10,50"}, 255, "vornel failed with status 255"},
      {"table not in the catalog", {"-F", "d.dgn", "-PN", "5,nodes"}, 1, "table nodes is not in the catalog of d.db"},
      {"named database missing", {"-F", "d.dgn", "-DB", "none.db", "-NV", "x,height"}, 1, "database none.db not found"},
      {"no design or list file", {"-ll", "10"}, 1, "name a design file with -F"},
  };
  for (const FailureCase& c : cases) {
    const ProgramResult result = drive(c.options);
    EXPECT_EQ(result.exit_status, c.status) << c.name << "\n" << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << "\n" << result.output;
    // No failed run leaves a run file or a database that it made behind.
    EXPECT_EQ(run_files(), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(databases(), std::vector<std::string>{}) << c.name;
    remove_run_files();
  }
}

// The joiner's label limit ends a completed run: it is said as such, with
// the joiner's status, and its changes stay.
TEST_F(Driver, ALabelLimitEndsACompletedRunAndSaysSo) {
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
  const ProgramResult result = drive({"-F", "d.dgn", "-label", "x,ZEE,20,1,0,1,1,0,0,0,0,0,0", "-m", "1"});
  EXPECT_EQ(result.exit_status, 1000 & 255) << result.output;
  EXPECT_NE(
      result.output.find("vornel.pl: vornel stopped at its label limit (-m) with status 232 - the run completed\n"),
      std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("failed"), std::string::npos) << result.output;
  EXPECT_NE(read_file(dir_ / "d.dgn"), read_file(dir_ / "before.dgn"));
  EXPECT_EQ(run_files(), std::vector<std::string>{});
}

TEST_F(Driver, AFailedRunKeepsADatabaseItDidNotMake) {
  make_database("table nodes 77 40\ncolumn node_id text\n");
  const std::string before = read_file(dir_ / "d.db");
  const ProgramResult result = drive({"-F", "d.dgn", "-v", "0"});
  ASSERT_EQ(result.exit_status, 97) << result.output;
  EXPECT_EQ(read_file(dir_ / "d.db"), before);
}

// Design and database names that carry data-source or URI syntax reach the
// files they name and no other: an unrelated file named like the part before
// a ";" stays as it was.
TEST_F(Driver, FileNamesAreNeverReadAsDataSourceSyntax) {
  const std::string unrelated = "notes of someone else\n";
  write_file(dir_ / "empty_notes", unrelated);
  const struct Case {
    const char* design;
    const char* database;  // made before the run and named with -DB; null for the default
  } cases[] = {
      {"empty_notes;x.dgn", nullptr},
      {"dbname=empty_notes.dgn", nullptr},
      {"uri=file:empty_notes?mode=memory.dgn", nullptr},
      {"it's \"quoted\".dgn", nullptr},
      {"two words; and=more.dgn", nullptr},
      {"100%25 sure#1.dgn", nullptr},
      {"file:empty_notes.dgn", nullptr},
      {"n1.dgn", "nodes;dbname=empty_notes.db"},
      {"n2.dgn", "its \"nodes\" = 'here'.db"},
      {"n3.dgn", "file:nodes?mode=ro.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design + std::string(" ") + (c.database ? c.database : ""));
    std::filesystem::copy_file(dir_ / "d.dgn", dir_ / c.design, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> options = {"-F", c.design, "-ll", "10-11", "-k"};
    std::string database = c.design;
    database.replace(database.rfind(".dgn"), 4, ".db");
    if (c.database) {
      make_node_database(c.database);
      database = c.database;
      options.insert(options.end(), {"-DB", c.database, "-PN", "5,nodes,node_id,cnt,x,y"});
    }
    const ProgramResult result = drive(options);
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(databases(), std::vector<std::string>{database});
    EXPECT_EQ(read_file(dir_ / database).substr(0, 16), std::string("SQLite format 3", 16));
    EXPECT_EQ(read_file(dir_ / "empty_notes"), unrelated);
    if (c.database) {
      // The node records link to entity 77, read from that database's catalog.
      EXPECT_NE(kept("startstp.").find("     1536            9\n"), std::string::npos) << kept("startstp.");
    }
    std::filesystem::remove(dir_ / database);
    remove_run_files();
  }
}

// SQLite opens no file whose full path is longer than 504 bytes: a database
// deeper than that is refused by its name and the limit before anything is
// changed, not with a bare "cannot open".
TEST_F(Driver, ADatabaseDeeperThanSqliteOpensIsRefusedByItsPathsLength) {
  std::string deep = "deep";
  for (int i = 0; i < 4; ++i) deep += "/" + std::string(200, static_cast<char>('f' + i));
  deep += "/" + std::string(197, 'n') + ".db";
  make_node_database("short.db");
  std::filesystem::create_directories((dir_.path() / deep).parent_path());
  std::filesystem::copy_file(dir_ / "short.db", dir_ / deep);
  const std::string rows = read_file(dir_ / deep);
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");

  const ProgramResult refused = drive({"-F", "d.dgn", "-ll", "10-11", "-DB", deep, "-PN", "5,nodes,node_id,cnt,x,y"});
  EXPECT_EQ(refused.exit_status, 1) << refused.output;
  EXPECT_NE(refused.output.find("vornel.pl: database " + deep + " cannot be opened: its full path has "),
            std::string::npos)
      << refused.output;
  EXPECT_NE(refused.output.find("bytes, and SQLite opens none longer than 504"), std::string::npos) << refused.output;
  EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
  EXPECT_EQ(read_file(dir_ / deep), rows);
}

}  // namespace
