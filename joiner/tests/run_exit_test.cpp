// How vornel ends when the design file, the point list or the walk goes
// wrong: the message, the exit status, and that the file keeps its data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/run_objects.h"
#include "testsupport/run_program.h"
#include "testsupport/started_program.h"

namespace {

using vornel::testing::ProgramResult;
using vornel::testing::run_program;
using vornel::testing::TempDir;
using vornel::testing::write_file;

// A point record line as the sorter writes it (2-D, plain).
std::string record(int y, int x, int position) {
  // The widths 12, 12 and 8 plus two blanks and a line feed come to 35 characters, well inside the
  // buffer; record(0, 1000, 1536) gives the y, then the x, then the element's byte position.
  char line[64];
  std::snprintf(line, sizeof line, "%12d %12d %8d\n", y, x, position);
  return line;
}

// The positions dgntool gives the elements after the 1,536-byte header:
// a 2-D line takes 52 bytes.
constexpr int kFirst = 1536;
// 1536 + 52 = 1588, the byte position of the second element in a design holding two 2-D lines.
constexpr int kSecond = 1536 + 52;

// One failing run: the design text dgntool builds into d.dgn, the QBT_segdim value, the sorted
// point list, QBT_maxverts, extra options after -F d.dgn, the exit status wanted and a piece of
// text the output must contain; env is appended to the standard variables.
struct Case {
  const char* name;
  const char* design;
  const char* dimension;  // QBT_segdim
  std::string sorted;     // "" leaves the point list out
  int maxverts;
  std::vector<std::string> options;
  int status;
  std::string message;
  std::vector<std::pair<std::string, std::string>> env = {};
  const char* database = nullptr;  // a dgndb description written as x.db
};

// Builds d.dgn, then the point list and the database only when the case gives them, and runs
// vornel last so every input already exists; the list is named sorted.12345 to match QBT_segpid
// 12345.
ProgramResult run_case(const TempDir& dir, const Case& c) {
  write_file(dir / "d.txt", c.design);
  // EXPECT rather than ASSERT: a failed build is reported, and the case's own checks still run and
  // show what vornel printed.
  EXPECT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir.path()).exit_status, 0);
  if (!c.sorted.empty()) write_file(dir / "sorted.12345", c.sorted);
  if (c.database != nullptr) {
    write_file(dir / "db.txt", c.database);
    EXPECT_EQ(run_program("dgndb", {"make", "db.txt", "x.db"}, dir.path()).exit_status, 0);
  }
  std::vector<std::string> args = {"-F", "d.dgn"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  std::vector<std::pair<std::string, std::string>> env = {{"QBT_segpid", "12345"},
                                                          {"QBT_segdim", c.dimension},
                                                          {"QBT_maxverts", std::to_string(c.maxverts)},
                                                          {"MS_EXE", VORNEL_BIN_DIR}};
  // The case's variables come after the four standard ones, so QBT_dbName and QBT_tabent reach
  // only the database cases.
  env.insert(env.end(), c.env.begin(), c.env.end());
  return run_program("vornel", args, dir.path(), env);
}

TEST(VornelExits, EachFailureHasItsMessageAndStatus) {
  // Two 2-D lines on level 10 that meet at (1000,0), so a join gives one line string from 0 to
  // 2000.
  const char* two_lines = "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 2000 0\n";
  // Both ends of each line, y first: the first line at 1536 runs from (0,0) to (1000,0), the
  // second at 1588 from (1000,0) to (2000,0).
  const std::string both =
      record(0, 0, kFirst) + record(0, 1000, kFirst) + record(0, 1000, kSecond) + record(0, 2000, kSecond);
  // In the long-path case "/data/a folder with spaces/roads.db" has 35 characters, more than the
  // 31 the message allows; the column case builds table roads as entity 17 but sets QBT_tabent to
  // 18.
  const Case cases[] = {
      {"no point list", two_lines, "2", "", 4, {}, 13, "\nOpening sorted.12345\n\nerror opening sorted.12345"},
      {"a point list one record short", two_lines, "2", both, 5, {}, 14, "\nerror reading sorted.12345 at line 4"},
      {"a record count far beyond what the list can hold",
       two_lines,
       "2",
       both,
       100000000,
       {},
       14,
       "\nerror reading sorted.12345 at line 4"},
      {"a 2-D run on a 3-D file",
       "dimension 3\nline level=10 : 0 0 0 1000 0 0\n",
       "2",
       both,
       4,
       {},
       10,
       "\nQBT_vornel exiting .....\nAttempt to process a design file (d.dgn)\n             of an inconsistent "
       "dimension\n"},
      {"weeding a 3-D file without -W3",
       "dimension 3\nline level=10 : 0 0 0 1000 0 0\n",
       "3",
       "",
       4,
       {"-W", "1"},
       20,
       "Attempt to weed a 3d design file (d.dgn) with a 2d option and no override switch(-W3)"},
      {"a far end missing from the list",
       two_lines,
       "2",
       record(0, 0, kFirst),
       1,
       {},
       16,
       "\nError finding end of segment location at offset[0] = -1536\nAbnormal Exit from QBT_vornel"},
      {"a database that cannot be selected",
       two_lines,
       "2",
       both,
       4,
       {"-NV", "roads,kind"},
       88,
       "\nError 911 in DB-Define connecting to dbname=/nonexistent/x.db\n",
       {{"QBT_dbName", "/nonexistent/x.db"}, {"QBT_tabent", "17"}}},
      {"a database path longer than the database name holds, given by hand",
       two_lines,
       "2",
       both,
       4,
       {"-NV", "roads,kind"},
       3,
       "vornel: QBT_dbName names the database in at most 31 characters; for a database at a longer path run "
       "vornel.pl -DB PATH",
       {{"QBT_dbName", "/data/a folder with spaces/roads.db"}, {"QBT_tabent", "17"}}},
      {"a table whose columns cannot be listed",
       two_lines,
       "2",
       both,
       4,
       {"-NV", "roads,kind"},
       89,
       "\nError 974 in db_fldname\n",
       {{"QBT_dbName", "x.db"}, {"QBT_tabent", "18"}},
       "table roads 17\ncolumn kind text\n"},
      {"a record of a deleted element",
       "line level=10 deleted : 0 0 1000 0\n",
       "2",
       record(0, 0, kFirst) + record(0, 1000, kFirst),
       2,
       {},
       22,
       "\nAbnormal Exit\n(1) read deleted element at 1536 - check currency of input data\n"},
  };
  // Each case gets a fresh TempDir, so no design, list or database left by one case reaches the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The status check prints the whole output on failure, and the message is matched anywhere in
    // that output rather than at its end.
    const ProgramResult run = run_case(dir, c);
    EXPECT_EQ(run.exit_status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

// The third line, on level 11 at 1588 + 52 = 1640, has only its start in the list, so the walk
// fails after the first chain of two lines is done; the summary still counts all 3 segments read.
TEST(VornelExits, AnErrorFinishKeepsWhatWasDoneAndPrintsThePartialSummary) {
  // The first chain is joined and written; the second start has no far end.
  const Case c{"",
               "line level=10 : 0 0 1000 0\nline level=10 : 1000 0 2000 0\nline level=11 : 0 5000 1 5000\n",
               "2",
               record(0, 0, kFirst) + record(0, 1000, kFirst) + record(0, 1000, kSecond) + record(0, 2000, kSecond) +
                   record(5000, 0, kSecond + 52),
               5,
               {},
               16,
               "\n  Converted 3 segments into 1 line strings/lines\n"};
  TempDir dir;
  const ProgramResult run = run_case(dir, c);
  EXPECT_EQ(run.exit_status, 16) << run.output;
  EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  // The dump is read after vornel has exited with 16: the first original line shows deleted=1 yet
  // keeps its vertices, and the joined line string 0,0;1000,0;2000,0 has been written.
  const ProgramResult dump = run_program("dgntool", {"dump", "d.dgn"}, dir.path());
  EXPECT_NE(dump.output.find("deleted=1 complex=0 words=28 gg=0 class=0 props=0 style=0 weight=0 color=0 "
                             "range=0,0,0,1000,0,0 vertices=0,0;1000,0"),
            std::string::npos)
      << dump.output;
  EXPECT_NE(dump.output.find("vertices=0,0;1000,0;2000,0"), std::string::npos) << dump.output;
}

// A complex chain whose component cannot be read (its count claims one more
// than the file holds) ends the run with 97 and the toolkit's message; the
// design is closed first, so neither vornel nor its host leaves a shared
// object behind. The chain's header lies at 1536, its count at byte 38.
TEST(VornelExits, AnUnreadableChainComponentEndsWith97AndLeavesNoSharedObject) {
  // A chain of two lines on level 10, from (0,0) through (5,5) to (9,0).
  TempDir dir;
  write_file(dir / "d.txt", "chain level=10 {\n  line level=10 : 0 0 5 5\n  line level=10 : 5 5 9 0\n}\n");
  ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir.path()).exit_status, 0);
  // The file is read whole, edited in memory and written back over d.dgn before vornel starts, so
  // vornel sees only the corrupted count.
  std::string bytes = vornel::testing::read_file(dir / "d.dgn");
  bytes[kFirst + 38] = 3;
  write_file(dir / "d.dgn", bytes);
  // The chain's two far ends, both recorded at its header position 1536, with QBT_maxverts 2 to
  // match.
  write_file(dir / "sorted.12345", record(0, 0, kFirst) + record(0, 9, kFirst));

  // MS_RUNRECORD names the file in which the run records its hosts; hosts_in_run_record reads
  // their process ids back once vornel has ended.
  const std::filesystem::path hosts_record = dir / "hosts.record";
  vornel::testing::StartedProgram vornel("vornel", {"-F", "d.dgn"}, dir.path(),
                                         {{"QBT_segpid", "12345"},
                                          {"QBT_segdim", "2"},
                                          {"QBT_maxverts", "2"},
                                          {"MS_EXE", VORNEL_BIN_DIR},
                                          {"MS_RUNRECORD", hosts_record.string()}});
  // wait() returns only after vornel has exited, so the run record is complete when it is read.
  const ProgramResult run = vornel.wait();
  EXPECT_EQ(run.exit_status, 97) << run.output;
  EXPECT_NE(run.output.find("\nError reading dgn file in 12 - type 3 at Block: 3 byte: 144\nERROR (1011): At end of "
                            "file\n"),
            std::string::npos)
      << run.output;
  const std::vector<pid_t> hosts = vornel::testing::hosts_in_run_record(hosts_record);
  EXPECT_EQ(hosts.size(), 1u);
  // With exactly one host recorded, no shared object may belong to vornel's process id or to that
  // host.
  EXPECT_EQ(vornel::testing::objects_of_run(vornel.pid(), hosts), std::vector<std::string>{});
}

}  // namespace
