// Undoing the last completed run: the driver's --undo gives back the design
// file's bytes and the database's rows from before that run, and refuses
// when either changed after it; one level is kept. Real tools, real hosts,
// design files made by dgntool, databases by dgndb.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/test_database.h"

namespace {

using vornel::testing::ProgramResult;
using vornel::testing::read_file;
using vornel::testing::run_program;
using vornel::testing::write_file;

// Two level-10 lines meet end to end; node rows go into the database.
const char* const kDesign = R"(units 10 1000 m cm
line level=10 link=77/9 : 0 0 100 0
line level=10 : 100 0 200 50
linestring level=11 : 200 50 300 50 300 100
)";

const std::vector<std::string> kNodeRun = {"-F", "d.dgn", "-ll", "10-11", "-PN", "5,nodes,node_id,cnt,x,y"};

class Undo : public vornel::testing::DriverFixture {
 protected:
  void SetUp() override {
    write_file(dir_ / "d.txt", kDesign);
    ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir_.path()).exit_status, 0);
    make_node_database("d.db");
    std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
    rows_before_ = dump_database("d.db");
  }

  void expect_as_before() const {
    EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
    EXPECT_EQ(dump_database("d.db"), rows_before_);
  }

  ProgramResult undo() const { return drive({"--undo", "-F", "d.dgn"}); }

  std::string rows_before_;
};

TEST_F(Undo, GivesBackTheBytesAndRowsOfTheStateBeforeTheLastCompletedRun) {
  write_file(dir_ / "l.txt", "file 1 d.dgn\nelement 1 3 0\nelement 1 3 60\nend\n");
  ASSERT_EQ(run_program("dgntool", {"make-list", "l.txt", "l.ulf"}, dir_.path()).exit_status, 0);
  const struct Case {
    const char* name;
    std::vector<std::string> run;
  } cases[] = {
      {"design file", kNodeRun},
      {"element list file", {"-U", "l.ulf", "-W", "0.5,0,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult run = drive(c.run);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    ASSERT_NE(byte_difference("d.dgn", "before.dgn"), "");

    const ProgramResult undone = undo();
    EXPECT_EQ(undone.exit_status, 0) << undone.output;
    EXPECT_NE(undone.output.find("undone: d.dgn and "), std::string::npos) << undone.output;
    expect_as_before();
    // One level: the undo state went with the undo.
    const ProgramResult again = undo();
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_NE(again.output.find("cannot undo: no completed run of d.dgn is kept to undo"), std::string::npos)
        << again.output;
    remove_run_files();
  }
}

TEST_F(Undo, TakesAwayTheDatabaseThatTheRunMade) {
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "e.dgn");
  ASSERT_EQ(drive({"-F", "e.dgn", "-ll", "10-11"}).exit_status, 0);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "e.db"));
  EXPECT_EQ(drive({"--undo", "-F", "e.dgn"}).exit_status, 0);
  EXPECT_EQ(byte_difference("e.dgn", "before.dgn"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "e.db"));
}

TEST_F(Undo, TakesBackOnlyTheLastOfTwoRuns) {
  ASSERT_EQ(drive(kNodeRun).exit_status, 0);
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "first.dgn");
  const std::string rows_after_first = dump_database("d.db");
  ASSERT_EQ(drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,2"}).exit_status, 0);
  ASSERT_NE(byte_difference("d.dgn", "first.dgn"), "");

  EXPECT_EQ(undo().exit_status, 0);
  EXPECT_EQ(byte_difference("d.dgn", "first.dgn"), "");
  EXPECT_EQ(dump_database("d.db"), rows_after_first);
}

TEST_F(Undo, IsRefusedWhenTheFileOrTheDatabaseChangedAfterTheRun) {
  const struct Case {
    const char* name;
    void (*change)(const std::filesystem::path& dir);
    const char* named;
  } cases[] = {
      {"a byte of the design file",
       [](const std::filesystem::path& dir) {
         std::string bytes = read_file(dir / "d.dgn");
         bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
         write_file(dir / "d.dgn", bytes);
       },
       "d.dgn has changed since the last run ended"},
      {"a row of the database",
       [](const std::filesystem::path& dir) {
         ASSERT_EQ(run_program("/usr/bin/sqlite3", {"d.db", "update nodes set cnt = cnt + 1"}, dir).exit_status, 0);
       },
       "d.db has changed since the last run ended"},
      {"a table added to the database",
       [](const std::filesystem::path& dir) {
         ASSERT_EQ(run_program("/usr/bin/sqlite3", {"d.db", "create table notes(a)"}, dir).exit_status, 0);
       },
       "d.db has changed since the last run ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(drive(kNodeRun).exit_status, 0);
    c.change(dir_.path());
    std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "changed.dgn", std::filesystem::copy_options::overwrite_existing);
    const std::string changed_rows = dump_database("d.db");

    const ProgramResult refused = undo();
    EXPECT_EQ(refused.exit_status, 1) << refused.output;
    EXPECT_NE(refused.output.find(c.named), std::string::npos) << refused.output;
    EXPECT_EQ(byte_difference("d.dgn", "changed.dgn"), "");
    EXPECT_EQ(dump_database("d.db"), changed_rows);

    // Back to the start for the next case.
    std::filesystem::copy_file(dir_ / "before.dgn", dir_ / "d.dgn", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir_ / "d.db");
    make_node_database("d.db");
  }
}

TEST_F(Undo, AFailedRunPutsTheFilesBackAndKeepsTheRunBeforeItUndoable) {
  ASSERT_EQ(drive(kNodeRun).exit_status, 0);
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "first.dgn");
  const std::string rows_after_first = dump_database("d.db");

  // The joiner finds a column missing after the extractor and the sorter ran.
  const ProgramResult failed = drive({"-F", "d.dgn", "-ll", "10-11", "-NV", "nodes,height"});
  ASSERT_EQ(failed.exit_status, 90) << failed.output;
  EXPECT_NE(failed.output.find("restored: d.dgn and d.db are as before the run"), std::string::npos) << failed.output;
  EXPECT_EQ(byte_difference("d.dgn", "first.dgn"), "");
  EXPECT_EQ(dump_database("d.db"), rows_after_first);

  EXPECT_EQ(undo().exit_status, 0);
  expect_as_before();
}

TEST_F(Undo, ARunWithoutSafetyCopiesSaysSoAndLeavesNothingToUndo) {
  ASSERT_EQ(drive(kNodeRun).exit_status, 0);
  const ProgramResult run = drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,2", "--no-backup"});
  ASSERT_EQ(run.exit_status, 0) << run.output;
  EXPECT_NE(run.output.find("--no-backup: no safety copies"), std::string::npos) << run.output;
  // The option is the driver's own: no tool saw it, or the run had failed.
  const ProgramResult refused = undo();
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.output.find("no completed run of d.dgn is kept to undo"), std::string::npos) << refused.output;
  // The run state holds nothing worth keeping, so its folder is gone.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "d.dgn.vornel"));
}

// A run on PostgreSQL commits through the server: its rows stay, and undo
// is refused with nothing changed, the design file included.
TEST_F(Undo, IsRefusedForARunOnPostgres) {
  vornel::testing::TestDatabase database(vornel::testing::DatabaseKind::kPostgres, dir_.path());
  if (!database.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set: no PostgreSQL server to test against";
  ASSERT_TRUE(
      database.make("table nodes 77 40\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n"));
  std::vector<std::string> run = kNodeRun;
  run.insert(run.end(), {"-DB", database.name()});
  const ProgramResult ran = drive(run);
  ASSERT_EQ(ran.exit_status, 0) << ran.output;
  const std::string rows = database.query("select * from nodes order by mslink");
  EXPECT_NE(rows, "");
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "after.dgn");
  const ProgramResult refused = undo();
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.output.find("is a PostgreSQL database, whose committed changes --undo does not take back; nothing "
                                "was changed"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(byte_difference("d.dgn", "after.dgn"), "");
  EXPECT_EQ(database.query("select * from nodes order by mslink"), rows);
}

TEST_F(Undo, ReachesTheFileBehindASymbolicLinkAndKeepsTheLink) {
  std::filesystem::create_directory(dir_ / "maps");
  std::filesystem::rename(dir_ / "d.dgn", dir_ / "maps" / "real.dgn");
  std::filesystem::create_symlink("maps/real.dgn", dir_ / "d.dgn");
  ASSERT_EQ(drive(kNodeRun).exit_status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "maps" / "real.dgn.vornel" / "undo"));

  EXPECT_EQ(drive({"--undo", "-F", "maps/real.dgn", "-DB", "d.db"}).exit_status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "d.dgn"));
  expect_as_before();
}

// A commit cut short by a power cut leaves the new copies beside the old
// undo state; the next start finishes the commit, so undo takes back the
// run that completed.
TEST_F(Undo, ACommitCutShortIsFinishedByTheNextStart) {
  ASSERT_EQ(drive(kNodeRun).exit_status, 0);
  const std::filesystem::path state = dir_ / "d.dgn.vornel";
  // The state between the commit (marker removed) and the copies becoming
  // the undo state.
  std::filesystem::rename(state / "undo", state / "run");

  EXPECT_EQ(undo().exit_status, 0);
  expect_as_before();
  EXPECT_FALSE(std::filesystem::exists(state / "run"));
}

// A database at any path the file system takes, however long the joiner's
// database name is (31 characters): the run writes its node rows in that
// file, and --undo with the same -DB gives them back. The long case stays
// within SQLite's own limit of 512 bytes for a file's full path.
TEST_F(Undo, DatabasesAtOrdinaryPathsTakeTheRunsRowsAndGiveThemBack) {
  const std::string absolute = (dir_.path() / "abs" / "roads.db").string();
  std::string deep =
      "deep/" + std::string(100, 'f') + "/" + std::string(100, 'g') + "/" + std::string(197, 'n') + ".db";
  const struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"relative, in a subfolder", "maps/sub/roads.db"},
      {"absolute", absolute},
      {"with spaces", "a folder with spaces and a long name/roads of the whole town.db"},
      {"with ; ' and =", "it's;a=b/dbname=x; 'nodes'.db"},
      {"a name of 200 characters", deep},
  };
  ASSERT_LT((dir_.path() / deep).string().size(), 512u) << "the folder of the test is too deep for SQLite";
  const std::vector<std::string> node_rows = {"-F", "d.dgn", "-ll", "10-11", "-PN", "5,nodes,node_id,cnt,x,y"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir_.path() / c.path;
    std::filesystem::create_directories(file.parent_path());
    make_node_database(c.path);
    const std::string before = dump_database(c.path);
    std::vector<std::string> run = node_rows;
    run.insert(run.end(), {"-DB", c.path, "--summary-json", "s.json"});
    const ProgramResult ran = drive(run);
    ASSERT_EQ(ran.exit_status, 0) << ran.output;
    const std::string after = dump_database(c.path);
    EXPECT_NE(after.find("INSERT INTO nodes VALUES"), std::string::npos) << after;
    // The summary counts the rows in that file too.
    const std::string summary = read_file(dir_ / "s.json");
    const auto key = summary.find("\"new_or_changed\"");
    ASSERT_NE(key, std::string::npos) << summary;
    const auto value = summary.find_first_not_of(" :", key + std::string_view("\"new_or_changed\"").size());
    ASSERT_NE(value, std::string::npos) << summary;
    EXPECT_TRUE(summary[value] >= '1' && summary[value] <= '9') << summary;
    EXPECT_EQ(dump_database("d.db"), rows_before_) << "the rows went into another file";

    const ProgramResult undone = drive({"--undo", "-F", "d.dgn", "-DB", c.path});
    EXPECT_EQ(undone.exit_status, 0) << undone.output;
    EXPECT_EQ(dump_database(c.path), before);
    EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
  }
}

}  // namespace
