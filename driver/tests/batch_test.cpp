// vornel-batch: many design files through the driver, several at a time,
// against one database; on PostgreSQL at once, with distinct keys; their
// summaries as JSON lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/test_database.h"

namespace vornel::testing {
namespace {

constexpr const char* kNodeTable =
    "table nodes 18 1\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n";
const std::vector<std::string> kPlaceNodes = {"-PN", "30,nodes,node_id,cnt,x,y"};

// Design file `i` of a set: i+1 lines in a fan from one point, each file
// somewhere else, so that every file places a different number of nodes.
std::string fan(int i) {
  std::string text;
  const int x = i * 100000;
  for (int line = 0; line <= i; ++line)
    text += "line level=10 : " + std::to_string(x) + " 0 " + std::to_string(x + 10000) + " " +
            std::to_string(line * 10000) + "\n";
  return text;
}

class Batch : public DriverFixture {
 protected:
  // PATH with the build's programs first, as the driver needs them.
  static std::pair<std::string, std::string> bin_on_path() {
    const char* path = std::getenv("PATH");
    return {"PATH", std::string(VORNEL_BIN_DIR) + ":" + (path ? path : "")};
  }

  ProgramResult batch(const std::vector<std::string>& args,
                      std::vector<std::pair<std::string, std::string>> env = {}) const {
    env.push_back(bin_on_path());
    return run_program("vornel-batch", args, dir_.path(), env);
  }

  void make_design(const std::string& name, const std::string& description) const {
    write_file(dir_ / (name + ".txt"), description);
    ASSERT_EQ(run_program("dgntool", {"make", name + ".txt", name}, dir_.path()).exit_status, 0);
  }

  // The elements of a design file as dump lines, each node linkage
  // replaced by its row's count and position (the keys depend on the
  // order of the runs, the rows must not), sorted.
  std::vector<std::string> outcome(const std::string& design, const std::string& database) const {
    const std::string dump = run_program("dgntool", {"dump", design}, dir_.path()).output;
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("pos=")) continue;
      line.erase(0, line.find(' '));  // positions differ with the order of writes
      if (const auto at = line.find("links=db:18/"); at != std::string::npos) {
        const std::string mslink = line.substr(at + 12, line.find(' ', at) - at - 12);
        line = line.substr(0, at) + "node " +
               query_database(database, "select cnt, x, y from nodes where mslink=" + mslink, dir_.path());
      }
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(Batch, RunsEveryFileAndListsTheFailuresAtTheEnd) {
  std::filesystem::create_directory(dir_ / "maps");
  make_design("maps/a.dgn", "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 2000 0\n");
  make_design("maps/c.dgn", "line level=10 : 0 0 1000 0\nline level=10 : 2000 0 1000 0\n");
  write_file(dir_ / "maps/b.dgn", "not a design file");
  const ProgramResult run = batch({"-j", "2", "maps", "--", "-L", "12"});
  EXPECT_EQ(run.exit_status, 1) << run.output;
  EXPECT_NE(run.output.find("maps/a.dgn: completed in "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("maps/c.dgn: completed in "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("maps/b.dgn: failed with status 5 in "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n3 files: 2 completed, 1 failed in "), std::string::npos) << run.output;
  EXPECT_TRUE(run.output.ends_with("failed:\n  maps/b.dgn: status 5\n")) << run.output;
  // The files after the failed one were joined onto the output level, and
  // each run's words are kept beside its file.
  for (const char* name : {"maps/a.dgn", "maps/c.dgn"}) {
    const std::string dump = run_program("dgntool", {"dump", name}, dir_.path()).output;
    EXPECT_NE(dump.find("level=12 deleted=0"), std::string::npos) << name << dump;
  }
  EXPECT_NE(read_file(dir_ / "maps/b.dgn.log").find("pellax failed with status 5"), std::string::npos);
}

TEST_F(Batch, RefusesWrongCommandLines) {
  make_design("a.dgn", "line level=10 : 0 0 1000 0\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "no design file or folder given"},
      {{"-j", "0", "a.dgn"}, "-j needs a number of runs at a time"},
      {{"-j"}, "-j needs a number of runs at a time"},
      {{"-x", "a.dgn"}, "unknown option -x"},
      {{"missing.dgn"}, "no such design file or folder: missing.dgn"},
      {{"a.dgn", "--", "-F", "b.dgn"}, "-F is given per file"},
      {{"a.dgn", "--summary-json"}, "--summary-json needs a file name"},
      {{"a.dgn", "--", "-L", "12", "--summary-json"}, "--summary-json needs a file name"},
      {{"--summary-json", "x.jsonl", "a.dgn", "--", "--summary-json", "y.jsonl"}, "--summary-json names one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramResult run = batch(c.args);
    EXPECT_EQ(run.exit_status, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: vornel-batch"), std::string::npos) << run.output;
  }
}

// --summary-json FILE, before "--" or among the driver options: a line a
// design file, each a whole JSON object naming its file, the failed run's
// with its status and reason; the runs' own summaries go to a private folder
// that is gone at the end.
TEST_F(Batch, SummaryJsonWritesALineForEveryFile) {
  make_design("a.dgn", "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 2000 0\n");
  write_file(dir_ / "b.dgn", "not a design file");
  std::filesystem::create_directory(dir_ / "tmp");
  const std::vector<std::string> placements[] = {
      {"--summary-json", "runs.jsonl", "a.dgn", "b.dgn", "--", "-L", "12"},
      {"a.dgn", "b.dgn", "--", "-L", "12", "--summary-json", "runs.jsonl"},
  };
  for (const auto& args : placements) {
    SCOPED_TRACE(args.front());
    const ProgramResult run = batch(args, {{"TMPDIR", (dir_ / "tmp").string()}});
    EXPECT_EQ(run.exit_status, 1) << run.output;
    EXPECT_NE(run.output.find("\n2 files: 1 completed, 1 failed in "), std::string::npos) << run.output;
    EXPECT_TRUE(read_file(dir_ / "runs.jsonl").ends_with("}\n"));
    const auto lines = read_summary_lines("runs.jsonl");
    ASSERT_EQ(lines.size(), 2u) << read_file(dir_ / "runs.jsonl");
    EXPECT_EQ(lines[0].at("file"), "a.dgn");
    EXPECT_EQ(lines[0].at("status"), "0");
    EXPECT_EQ(lines[0].at("completed"), "1");
    EXPECT_EQ(lines[0].at("design_file"), "a.dgn");
    EXPECT_EQ(lines[0].at("reason"), "null");
    EXPECT_EQ(lines[1].at("file"), "b.dgn");
    EXPECT_EQ(lines[1].at("status"), "5");
    EXPECT_EQ(lines[1].at("failed_step"), "pellax");
    EXPECT_TRUE(lines[1].at("reason").starts_with("b.dgn: pellax failed with status 5 - run stopped; "))
        << lines[1].at("reason");
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));
  }
}

// A run that leaves no summary of its own (--undo writes none) still gets
// its line, made from its exit status.
TEST_F(Batch, SummaryJsonHasALineForARunThatLeftNoSummary) {
  make_design("a.dgn", "line level=10 : 0 0 1000 0\n");
  const ProgramResult run = batch({"--summary-json", "runs.jsonl", "a.dgn", "--", "--undo"});
  EXPECT_EQ(run.exit_status, 1) << run.output;
  const auto lines = read_summary_lines("runs.jsonl");
  ASSERT_EQ(lines.size(), 1u) << run.output;
  const std::map<std::string, std::string> expected = {
      {"file", "a.dgn"},
      {"status", "1"},
      {"completed", "0"},
      {"reason", "a.dgn: the run ended with status 1 and left no summary (see a.dgn.log)"},
  };
  EXPECT_EQ(lines[0], expected);
}

// What is at the summary path is never written through: a link (to a file,
// or to none), a folder and a pipe are refused before any run, and the file
// the link names stays as it was.
TEST_F(Batch, SummaryJsonRefusesALinkOrAFolderAtItsPath) {
  make_design("a.dgn", "line level=10 : 0 0 1000 0\n");
  std::filesystem::copy_file(dir_ / "a.dgn", dir_ / "before.dgn");
  write_file(dir_ / "target.txt", "not ours\n");
  std::filesystem::create_symlink("target.txt", dir_ / "to_file.jsonl");
  std::filesystem::create_symlink("made_through_link.jsonl", dir_ / "to_nothing.jsonl");
  std::filesystem::create_directory(dir_ / "folder.jsonl");
  ASSERT_EQ(mkfifo((dir_ / "pipe.jsonl").c_str(), 0600), 0);
  struct Case {
    const char* path;
    const char* cause;
  };
  const Case cases[] = {
      {"to_file.jsonl", "is a symbolic link, which is not followed"},
      {"to_nothing.jsonl", "is a symbolic link, which is not followed"},
      {"folder.jsonl", "is not a regular file"},
      {"pipe.jsonl", "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ProgramResult run = batch({"--summary-json", c.path, "a.dgn", "--", "-L", "12"});
    EXPECT_EQ(run.exit_status, 3) << run.output;
    EXPECT_EQ(run.output,
              std::string("vornel-batch: ") + c.path + ": --summary-json: " + c.cause + "; nothing was run\n");
  }
  EXPECT_EQ(read_file(dir_ / "target.txt"), "not ours\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "made_through_link.jsonl"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.dgn.log"));
  EXPECT_EQ(byte_difference("a.dgn", "before.dgn"), "");
}

// A line that cannot be written (here no file may grow past 0 bytes) fails
// the batch: status 3, one line on standard error, and the files still
// waiting are not run.
TEST_F(Batch, SummaryJsonThatCannotBeWrittenStopsTheBatch) {
  make_design("a.dgn", "line level=10 : 0 0 1000 0\n");
  make_design("b.dgn", "line level=10 : 0 0 1000 0\n");
  const ProgramResult run =
      run_program("/bin/sh", {"-c", "ulimit -f 0 && exec vornel-batch --summary-json runs.jsonl a.dgn b.dgn"},
                  dir_.path(), {bin_on_path()});
  EXPECT_EQ(run.exit_status, 3) << run.output;
  EXPECT_NE(run.output.find("vornel-batch: runs.jsonl: --summary-json: cannot write the line of a.dgn: "
                            "File too large; no further run is started (1 waiting)\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(read_file(dir_ / "runs.jsonl"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b.dgn.log"));
}

TEST_F(Batch, HelpShowsTheSynopsisAndRunsNothing) {
  const ProgramResult help = batch({"--help", "a.dgn"});
  EXPECT_EQ(help.exit_status, 0) << help.output;
  EXPECT_NE(help.output.find("vornel-batch [-j N] FILE.dgn|FOLDER... -- [driver option]..."), std::string::npos)
      << help.output;
}

// Eight files at once against one PostgreSQL database: every node row has
// a key of its own, the catalog ends past them, and each file comes out
// as it does when run alone.
TEST_F(Batch, FilesRunTogetherOnOnePostgresDatabaseAsTheyDoAlone) {
  TestDatabase shared(DatabaseKind::kPostgres, dir_.path());
  if (!shared.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set: no PostgreSQL server to test against";
  ASSERT_TRUE(shared.make(kNodeTable));
  std::vector<std::string> args = {"-j", "2"};
  for (int i = 0; i < 8; ++i) {
    const std::string name = "f" + std::to_string(i) + ".dgn";
    make_design(name, fan(i));
    std::filesystem::copy_file(dir_ / name, dir_ / ("alone_" + name));
    args.push_back(name);
  }
  args.insert(args.end(), {"--", "-DB", shared.name()});
  args.insert(args.end(), kPlaceNodes.begin(), kPlaceNodes.end());
  const ProgramResult run = batch(args);
  ASSERT_EQ(run.exit_status, 0) << run.output;
  EXPECT_NE(run.output.find("\n8 files: 8 completed, 0 failed in "), std::string::npos) << run.output;

  // File i places i+1 far ends and one shared start: 2 + 3 + ... + 9 nodes.
  EXPECT_EQ(shared.query("select count(*), count(distinct mslink), min(mslink) from nodes"), "44|44|1\n");
  EXPECT_EQ(shared.query("select nextocc > (select max(mslink) from nodes) from mscatalog"), "t\n");
  EXPECT_EQ(shared.query("select count(*) from pg_prepared_xacts"), "0\n");

  for (int i = 0; i < 8; ++i) {
    const std::string name = "f" + std::to_string(i) + ".dgn";
    SCOPED_TRACE(name);
    TestDatabase alone(DatabaseKind::kPostgres, dir_.path());
    ASSERT_TRUE(alone.make(kNodeTable));
    std::vector<std::string> options = {"-F", "alone_" + name, "-DB", alone.name()};
    options.insert(options.end(), kPlaceNodes.begin(), kPlaceNodes.end());
    ASSERT_EQ(drive(options).exit_status, 0);
    EXPECT_EQ(outcome(name, shared.name()), outcome("alone_" + name, alone.name()));
  }
}

// A site spreads its sheets over machines with a scheduler of its own, the
// shared server their meeting point: here GNU parallel runs 8 sheets 4 at a
// time through its ssh login ':' (this machine). Every node row has a key of
// its own and every sheet is done.
TEST_F(Batch, SheetsSpreadByGnuParallelMeetOnOneServer) {
  TestDatabase shared(DatabaseKind::kPostgres, dir_.path());
  if (!shared.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set: no PostgreSQL server to test against";
  if (!std::filesystem::exists("/usr/bin/parallel")) GTEST_SKIP() << "GNU parallel is not installed";
  ASSERT_TRUE(shared.make(kNodeTable));
  std::vector<std::string> sheets;
  for (int i = 0; i < 8; ++i) {
    sheets.push_back("s" + std::to_string(i) + ".dgn");
    make_design(sheets.back(), fan(i));
    std::filesystem::copy_file(dir_ / sheets.back(), dir_ / ("before_" + sheets.back()));
  }
  std::vector<std::string> args = {
      "--will-cite", "-j", "4",         "--sshlogin", ":",  "--workdir", dir_.path().string(),
      "perl",        "-S", "vornel.pl", "-F",         "{}", "-DB",       "'" + shared.name() + "'"};
  args.insert(args.end(), kPlaceNodes.begin(), kPlaceNodes.end());
  args.push_back(":::");
  args.insert(args.end(), sheets.begin(), sheets.end());
  const ProgramResult run = run_program("/usr/bin/parallel", args, dir_.path(), {bin_on_path()});
  ASSERT_EQ(run.exit_status, 0) << run.output;

  EXPECT_EQ(shared.query("select count(*), count(distinct mslink), min(mslink) from nodes"), "44|44|1\n");
  EXPECT_EQ(shared.query("select nextocc > (select max(mslink) from nodes) from mscatalog"), "t\n");
  EXPECT_EQ(shared.query("select count(*) from pg_prepared_xacts"), "0\n");
  for (const std::string& sheet : sheets)
    EXPECT_NE(byte_difference(sheet, "before_" + sheet), "") << sheet << " was not done";
}

}  // namespace
}  // namespace vornel::testing
