// The database writes a run depends on, through the driver with the real
// tools and hosts: a write the database refuses fails the run and puts the
// design file and the database back; runs that place nodes in one SQLite
// database take turns, so their node numbers never collide.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/started_program.h"
#include "testsupport/test_database.h"

namespace vornel::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNodeTable =
    "table nodes 77 40\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n";

// Design file `i`: two lines meeting end to end, somewhere of their own, so
// that each file places three nodes.
std::string design(int i) {
  const std::string x = std::to_string(i * 1000);
  const std::string x1 = std::to_string(i * 1000 + 100);
  const std::string x2 = std::to_string(i * 1000 + 200);
  return "units 10 1000 m cm\nline level=10 : " + x + " 0 " + x1 + " 0\nline level=10 : " + x1 + " 0 " + x2 + " 50\n";
}

std::vector<std::string> node_run(const std::string& file, const std::string& database) {
  return {"-F", file, "-ll", "10", "-DB", database, "-PN", "5,nodes,node_id,cnt,x,y"};
}

class DatabaseWrites : public DriverFixture {
 protected:
  void make_design(const std::string& name, int i) const {
    write_file(dir_ / (name + ".txt"), design(i));
    ASSERT_EQ(run_program("dgntool", {"make", name + ".txt", name}, dir_.path()).exit_status, 0);
  }

  // The node rows' keys that the elements of `file` carry.
  std::vector<std::string> node_links(const std::string& file) const {
    const std::string dump = run_program("dgntool", {"dump", file}, dir_.path()).output;
    std::vector<std::string> links;
    const std::string link = "links=db:77/";
    for (auto at = dump.find(link); at != std::string::npos; at = dump.find(link, at + 1)) {
      const auto digits = at + link.size();
      const auto end = dump.find_first_not_of("0123456789", digits);
      if (end != digits) links.push_back(dump.substr(digits, end - digits));
    }
    return links;
  }

  // Both runs placed their three nodes under keys of their own, and the
  // catalog's next number lies past them all.
  void expect_distinct_nodes(const TestDatabase& shared) const {
    EXPECT_EQ(shared.query("select count(*), count(distinct mslink) from nodes"), "6|6\n");
    EXPECT_EQ(shared.query("select count(*) from mscatalog where nextocc > (select max(mslink) from nodes)"), "1\n");
    std::set<std::string> keys;
    for (const char* file : {"a.dgn", "b.dgn"}) {
      const std::vector<std::string> links = node_links(file);
      EXPECT_EQ(links.size(), 3u) << file;
      keys.insert(links.begin(), links.end());
    }
    EXPECT_EQ(keys.size(), 6u);
  }
};

struct Refusal {
  const char* name;
  DatabaseKind kind;
  const char* refuse;         // SQL that makes the database refuse a write of the run
  const char* first_refused;  // how the first refused statement begins
  const char* reason;         // the database's own words for it, as the host tells them
};

// On either database, whichever write is refused, the run ends with the
// joiner's status 92 after its usual console text, says what was refused,
// and leaves the design file's bytes and the database's rows as they were.
TEST_F(DatabaseWrites, ARefusedWriteFailsTheRunAndPutsItBack) {
  const Refusal cases[] = {
      {"SQLite: the node insert", DatabaseKind::kSqlite,
       "create trigger refuse before insert on nodes begin select raise(abort, 'refused'); end;",
       "insert into nodes(mslink,node_id,cnt,x,y) values (40,", "refused a write: refused"},
      {"SQLite: the catalog update", DatabaseKind::kSqlite,
       "create trigger refuse before update on mscatalog begin select raise(abort, 'refused'); end;",
       "update mscatalog set nextocc=41 where tablename='nodes' and (nextocc is null or nextocc<41);",
       "refused a write: refused"},
      {"PostgreSQL: the node insert", DatabaseKind::kPostgres,
       "create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$;"
       "create trigger refuse before insert on nodes for each row execute function refuse();",
       "insert into nodes(mslink,node_id,cnt,x,y) values (40,", "refused a write: refused"},
      {"PostgreSQL: a read-only database", DatabaseKind::kPostgres,
       "do $$ begin execute format('alter database %I set default_transaction_read_only = on', "
       "current_database()); end $$;",
       "insert into nodes(mslink,node_id,cnt,x,y) values (40,",
       "refused a write: cannot execute INSERT in a read-only transaction"},
  };
  make_design("d.dgn", 0);
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase database(c.kind, dir_.path());
    if (!database.available()) {
      std::cout << "skipped: VORNEL_TEST_PG is not set\n";
      continue;
    }
    ASSERT_TRUE(database.make(kNodeTable));
    database.query(c.refuse);
    const std::string rows_before = database.query("select * from nodes") + database.query("select * from mscatalog");
    const std::string file_before = c.kind == DatabaseKind::kSqlite ? dump_database("d.db") : "";

    const ProgramResult run = drive(node_run("d.dgn", database.name()));
    EXPECT_EQ(run.exit_status, 92) << run.output;
    // The joiner's own lines stay as they were; what is new goes to stderr.
    EXPECT_NE(run.output.find("Error "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n  Converted "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string(" refused; the first: ") + c.first_refused), std::string::npos) << run.output;
    const std::size_t told = run.output.find("dgnhost: database ");
    ASSERT_NE(told, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(told, run.output.find('\n', told) - told).find(c.reason) != std::string::npos, true)
        << run.output;
    EXPECT_NE(run.output.find("vornel status 92: a database write was refused: the run is put back"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("restored: "), std::string::npos) << run.output;

    EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
    EXPECT_EQ(database.query("select * from nodes") + database.query("select * from mscatalog"), rows_before);
    if (c.kind == DatabaseKind::kSqlite) {
      EXPECT_EQ(dump_database("d.db"), file_before);
    } else {
      EXPECT_EQ(database.query("select count(*) from pg_prepared_xacts"), "0\n");
    }
    remove_run_files();
  }
}

// A database that refuses the commit itself (a deferred check that fails
// only then) fails the run as a refused write does, and the run is put back.
TEST_F(DatabaseWrites, ACommitTheDatabaseRefusesFailsTheRunAndPutsItBack) {
  TestDatabase database(DatabaseKind::kPostgres, dir_.path());
  if (!database.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set";
  make_design("d.dgn", 0);
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
  ASSERT_TRUE(database.make(kNodeTable));
  database.query(
      "create function refuse_at_commit() returns trigger language plpgsql as "
      "$$ begin raise exception 'refused at commit'; end $$;"
      "create constraint trigger refuse_at_commit after insert on nodes deferrable initially deferred "
      "for each row execute function refuse_at_commit();");
  const std::string rows_before = database.query("select * from nodes") + database.query("select * from mscatalog");

  const ProgramResult run = drive(node_run("d.dgn", database.name()));
  EXPECT_EQ(run.exit_status, 92) << run.output;
  EXPECT_NE(run.output.find("vornel: the database did not keep the run's changes: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("refused a write: refused at commit\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("restored: "), std::string::npos) << run.output;
  EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
  EXPECT_EQ(database.query("select * from nodes") + database.query("select * from mscatalog"), rows_before);
}

// Options that only read rows write nothing: a run with them ends well on
// either database.
TEST_F(DatabaseWrites, RunsThatOnlyReadRowsEndWellOnEitherDatabase) {
  make_design("d.dgn", 0);
  std::filesystem::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
  const std::vector<std::vector<std::string>> reading = {
      {"-NV", "nodes,node_id"},
      {"-gdb", "nodes,mslink"},
      {"-feature", "nodes"},
      {"-label", "nodes,node_id,20,1,0,1,1,0,0,0,0,0,0"},
  };
  for (const DatabaseKind kind : {DatabaseKind::kSqlite, DatabaseKind::kPostgres}) {
    TestDatabase database(kind, dir_.path());
    if (!database.available()) {
      std::cout << "skipped: VORNEL_TEST_PG is not set\n";
      continue;
    }
    ASSERT_TRUE(database.make(kNodeTable));
    for (const std::vector<std::string>& option : reading) {
      SCOPED_TRACE((kind == DatabaseKind::kSqlite ? "SQLite " : "PostgreSQL ") + option[0]);
      std::vector<std::string> run = {"-F", "d.dgn", "-ll", "10", "-DB", database.name()};
      run.insert(run.end(), option.begin(), option.end());
      const ProgramResult result = drive(run);
      EXPECT_EQ(result.exit_status, 0) << result.output;
      ASSERT_EQ(drive({"--undo", "-F", "d.dgn", "-DB", database.name()}).exit_status,
                kind == DatabaseKind::kSqlite ? 0 : 1);
      std::filesystem::copy_file(dir_ / "before.dgn", dir_ / "d.dgn",
                                 std::filesystem::copy_options::overwrite_existing);
      remove_run_files();
    }
  }
}

// Before the runs took turns, the second read the first one's next number:
// its inserts collided, and its catalog update set the number back.
TEST_F(DatabaseWrites, TwoRunsOnOneSqliteDatabaseOneAfterTheOtherKeepTheirNodesApart) {
  make_design("a.dgn", 0);
  make_design("b.dgn", 1);
  TestDatabase shared(DatabaseKind::kSqlite, dir_.path(), "shared.db");
  ASSERT_TRUE(shared.make(kNodeTable));
  for (const char* file : {"a.dgn", "b.dgn"}) {
    const ProgramResult run = drive(node_run(file, "shared.db"));
    EXPECT_EQ(run.exit_status, 0) << run.output;
  }
  expect_distinct_nodes(shared);
}

// The lock file of the node numbers beside the database, held by the test.
class HeldNodeLock {
 public:
  explicit HeldNodeLock(const std::filesystem::path& database)
      : fd_(::open((std::filesystem::canonical(database).string() + ".vornel-nodes").c_str(),
                   O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldNodeLock() { release(); }
  HeldNodeLock(const HeldNodeLock&) = delete;
  HeldNodeLock& operator=(const HeldNodeLock&) = delete;
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool says_waiting(const StartedProgram& run) {
  return run.output_so_far().find("waiting for another run that places nodes in shared.db") != std::string::npos;
}

// Both runs are held at the lock until each has said it waits, then let go
// together: they read the next number in turn.
TEST_F(DatabaseWrites, TwoRunsOnOneSqliteDatabaseAtOnceKeepTheirNodesApart) {
  make_design("a.dgn", 0);
  make_design("b.dgn", 1);
  TestDatabase shared(DatabaseKind::kSqlite, dir_.path(), "shared.db");
  ASSERT_TRUE(shared.make(kNodeTable));
  HeldNodeLock held(dir_ / "shared.db");
  StartedProgram a = start_driver(node_run("a.dgn", "shared.db"));
  StartedProgram b = start_driver(node_run("b.dgn", "shared.db"));
  ASSERT_TRUE(wait_until([&] { return says_waiting(a) && says_waiting(b); }, 60s))
      << a.output_so_far() << b.output_so_far();
  held.release();
  const ProgramResult ran_a = a.wait();
  const ProgramResult ran_b = b.wait();
  EXPECT_EQ(ran_a.exit_status, 0) << ran_a.output;
  EXPECT_EQ(ran_b.exit_status, 0) << ran_b.output;
  expect_distinct_nodes(shared);
}

// A run waiting for its turn stops at an interrupt with nothing changed.
TEST_F(DatabaseWrites, ARunWaitingForTheNodeNumbersStopsAtAnInterrupt) {
  make_design("a.dgn", 0);
  std::filesystem::copy_file(dir_ / "a.dgn", dir_ / "before.dgn");
  TestDatabase shared(DatabaseKind::kSqlite, dir_.path(), "shared.db");
  ASSERT_TRUE(shared.make(kNodeTable));
  const std::string rows_before = dump_database("shared.db");
  HeldNodeLock held(dir_ / "shared.db");
  StartedProgram run = start_driver(node_run("a.dgn", "shared.db"));
  ASSERT_TRUE(wait_until([&] { return says_waiting(run); }, 60s)) << run.output_so_far();
  ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
  const ProgramResult stopped = run.wait();
  EXPECT_EQ(stopped.exit_status, 128 + SIGINT) << stopped.output;
  EXPECT_EQ(byte_difference("a.dgn", "before.dgn"), "");
  EXPECT_EQ(dump_database("shared.db"), rows_before);
}

// The lock file is never reached through a symbolic link that someone else
// put in its place: the run refuses, and the link's target is left alone.
TEST_F(DatabaseWrites, ASymbolicLinkInPlaceOfTheLockFileIsRefused) {
  make_design("a.dgn", 0);
  TestDatabase shared(DatabaseKind::kSqlite, dir_.path(), "shared.db");
  ASSERT_TRUE(shared.make(kNodeTable));
  std::filesystem::create_symlink("elsewhere",
                                  std::filesystem::canonical(dir_ / "shared.db").string() + ".vornel-nodes");
  const ProgramResult run = drive(node_run("a.dgn", "shared.db"));
  EXPECT_EQ(run.exit_status, 1) << run.output;
  EXPECT_NE(run.output.find("is a symbolic link: the run never follows one"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "elsewhere"));
  EXPECT_EQ(shared.query("select count(*) from nodes"), "0\n");
}

}  // namespace
}  // namespace vornel::testing
