// Run databases made from descriptions: what the description may say, and
// what the written file holds.

#include "host/database/sqlite_handles.h"
#include "testsupport/test_database.h"
#include "tools/dbmake/database_builder.h"
#include "tools/dbmake/db_description.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vornel::dbmake {
namespace {

namespace fs = std::filesystem;
using host::database::column_text;
using host::database::ConnectionHandle;
using host::database::StatementHandle;

// Each test gets a directory under the system temp directory, named by the process id, and
// TearDown removes it with everything in it.
class DbMakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vornel_dbmake_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The first column of the first row of `sql` in `path`.
  static std::string query(const std::string& path, const std::string& sql) {
    // Returns <error> when the statement does not prepare and <no row> when it yields nothing, so
    // a missing table shows up as a mismatched value.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    ConnectionHandle db(raw);
    sqlite3_stmt* statement_raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement_raw, nullptr) != SQLITE_OK) return "<error>";
    StatementHandle statement(statement_raw);
    return sqlite3_step(statement.get()) == SQLITE_ROW ? column_text(statement.get(), 0) : "<no row>";
  }

  fs::path dir_;
};

// Each case checks both that parsing fails and the exact message. Empty and comment-only texts
// carry no line prefix because the table check runs after all lines.
TEST(DbDescription, ErrorsNameTheLineAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The cases cover the rules in turn: unknown keyword, table arguments, entity range, name
  // characters, duplicates by case or by entity, the reserved mscatalog and mslink names, column
  // order, value count, mslink range, values, quoting and a repeated mslink.
  const Case cases[] = {
      {"", "no table described"},
      {"# only a comment\n", "no table described"},
      {"tabel roads 7", "line 1: unknown keyword 'tabel' (table, column or row)"},
      {"table roads", "line 1: expected: table NAME ENTITY [NEXTOCC], entity 1 to 32767, next occurrence 1 or more"},
      {"table roads 0", "line 1: expected: table NAME ENTITY [NEXTOCC], entity 1 to 32767, next occurrence 1 or more"},
      {"table roads 40000",
       "line 1: expected: table NAME ENTITY [NEXTOCC], entity 1 to 32767, next occurrence 1 or more"},
      {"table ro-ads 7", "line 1: expected: table NAME ENTITY [NEXTOCC], entity 1 to 32767, next occurrence 1 or more"},
      {"table a 7\ntable A 8", "line 2: table name or entity number given twice"},
      {"table a 7\ntable b 7", "line 2: table name or entity number given twice"},
      {"table mscatalog 7", "line 1: mscatalog is made by the tool"},
      {"column name text", "line 1: column before any table"},
      {"table a 7\ncolumn name varchar", "line 2: expected: column NAME text|integer|real"},
      {"table a 7\ncolumn MSLINK integer", "line 2: column 'MSLINK' given twice (mslink is always the first column)"},
      {"table a 7\ncolumn n text\nrow 1 'x'\ncolumn m text", "line 4: columns come before the rows of their table"},
      {"table a 7\ncolumn n text\nrow 1", "line 3: row has 0 values, table a has 1 columns after mslink"},
      {"table a 7\ncolumn n text\nrow 0 'x'", "line 3: expected: row MSLINK VALUE..., mslink 1 or more"},
      {"table a 7\ncolumn n text\nrow 1 abc", "line 3: bad value abc (a number, 'text' or null)"},
      {"table a 7\ncolumn n text\nrow 1 'open", "line 3: unterminated quoted text"},
      {"table a 7\ncolumn n text\nrow 1 'x'\nrow 1 'y'", "line 4: mslink 1 given twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_description(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The description exercises a comment after a word, a doubled quote and a '#' inside quotes, null
// values, a negative integer, and a table with no rows but an explicit next occurrence.
TEST_F(DbMakeTest, WritesCatalogTablesAndRows) {
  std::string error;
  auto spec = parse_description(
      "table roads 7   # next occurrence past the largest row\n"
      "column name text\ncolumn code integer\ncolumn len real\n"
      "row 1 'O''Brien # Way' 3 1.5\n"
      "row 4 null -2 null\n"
      "table nodes 9 100\ncolumn id text\n",
      error);
  ASSERT_TRUE(spec) << error;
  const std::string path = (dir_ / "run.db").string();
  ASSERT_TRUE(write_database(*spec, path, error)) << error;

  // roads has rows 1 and 4 and no next occurrence, so it gets 5; nodes keeps the 100 it was given.
  EXPECT_EQ(query(path, "select group_concat(tablename || ':' || entitynum || ':' || nextocc, ' ') from mscatalog;"),
            "roads:7:5 nodes:9:100");
  // The doubled quote reads back as a single one, and the '#' inside quotes stayed text instead of
  // starting a comment.
  EXPECT_EQ(query(path, "select name || '|' || code || '|' || len from roads where mslink=1;"), "O'Brien # Way|3|1.5");
  EXPECT_EQ(query(path, "select ifnull(name, 'NULL') || '|' || code from roads where mslink=4;"), "NULL|-2");
  EXPECT_EQ(query(path, "select count(*) from nodes;"), "0");
  // WAL mode is recorded in the file itself, so it survives the close that folds the log in, as
  // does the page size.
  EXPECT_EQ(query(path, "pragma journal_mode;"), "wal");
  EXPECT_EQ(query(path, "pragma page_size;"), "1024");
  // A successful write leaves no part file behind.
  EXPECT_FALSE(fs::exists(path + ".part"));

  // An existing file is never overwritten.
  EXPECT_FALSE(write_database(*spec, path, error));
  // Only the exists check is reached, because the first write created the file at path.
  EXPECT_EQ(error, path + " exists; not overwritten");
}

// In a PostgreSQL database: the same tables, catalog and rows, all or none.
TEST_F(DbMakeTest, WritesIntoAPostgresDatabaseWholeOrNotAtAll) {
  // available() is false when no server is configured, and the test is then skipped rather than
  // failed.
  testing::TestDatabase database(testing::DatabaseKind::kPostgres, dir_);
  if (!database.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set: no PostgreSQL server to test against";
  std::string error;
  auto spec = parse_description(
      "table Roads 7\ncolumn Name text\ncolumn code integer\ncolumn len real\n"
      "row 1 'O''Brien # Way' 3 1.5\nrow 4 null -2 null\ntable nodes 9 100\ncolumn id text\n",
      error);
  ASSERT_TRUE(spec) << error;
  // The same write_database entry serves both kinds; the name decides which builder runs.
  ASSERT_TRUE(write_database(*spec, database.name(), error)) << error;
  // Roads keeps its described case in the catalog while its table is queried as roads.
  EXPECT_EQ(database.query("select tablename, entitynum, nextocc from mscatalog order by entitynum"),
            "Roads|7|5\nnodes|9|100\n");
  EXPECT_EQ(database.query("select mslink, name, code, len from roads order by mslink"),
            "1|O'Brien # Way|3|1.5\n4||-2|\n");
  // integer and real columns come out as bigint and double precision, and mslink is bigint.
  EXPECT_EQ(database.query("select data_type from information_schema.columns where table_name='roads' order by "
                           "ordinal_position"),
            "bigint\ntext\nbigint\ndouble precision\n");

  // A second time the catalog exists: nothing more is written.
  auto other = parse_description("table lines 8\ncolumn a text\n", error);
  ASSERT_TRUE(other) << error;
  // The batch fails at create table mscatalog and stops before commit, so table lines never
  // appears.
  EXPECT_FALSE(write_database(*other, database.name(), error));
  EXPECT_NE(error.find("\"mscatalog\" already exists"), std::string::npos) << error;
  EXPECT_EQ(database.query("select count(*) from information_schema.tables where table_name='lines'"), "0\n");

  // A socket directory that does not exist makes the connection fail, and the message starts with
  // the cannot-connect prefix.
  EXPECT_FALSE(write_database(*other, "postgresql://nobody@/none?host=/nonexistent", error));
  EXPECT_TRUE(error.starts_with("cannot connect to postgresql://nobody@/none?host=/nonexistent: ")) << error;
}

// Runs the built dgndb through the shell with stderr dropped and checks exit statuses: 0 for the
// example; 1 when the output exists, the description is bad or the input is missing; 2 for an
// unknown subcommand.
TEST_F(DbMakeTest, CommandMakesTheExampleAndReportsBadInput) {
  const std::string dgndb = std::string(VORNEL_BIN_DIR) + "/dgndb";
  const std::string example = std::string(VORNEL_SOURCE_DIR) + "/tools/dbmake/examples/joiner_run.txt";
  const std::string out = (dir_ / "joiner.db").string();
  const std::string bad = (dir_ / "bad.txt").string();
  std::ofstream(bad) << "table a 7\nrow x\n";
  // WEXITSTATUS extracts the exit code from the wait status that std::system returns on POSIX.
  auto status = [](const std::string& command) { return WEXITSTATUS(std::system((command + " 2>/dev/null").c_str())); };

  EXPECT_EQ(status(dgndb + " make " + example + " " + out), 0);
  // Five catalog rows means the example describes five tables.
  EXPECT_EQ(query(out, "select count(*) from mscatalog;"), "5");
  EXPECT_EQ(query(out, "select name from breaks where mslink=2;"), "O'Brien Way");
  EXPECT_EQ(status(dgndb + " make " + example + " " + out), 1);  // exists
  EXPECT_EQ(status(dgndb + " make " + bad + " " + (dir_ / "bad.db").string()), 1);
  // The parse fails before write_database runs, so no database file is made.
  EXPECT_FALSE(fs::exists(dir_ / "bad.db"));
  // missing.txt is never created, so reading fails before x.db is considered.
  EXPECT_EQ(status(dgndb + " make " + (dir_ / "missing.txt").string() + " x.db"), 1);
  EXPECT_EQ(status(dgndb + " build a b"), 2);
}

}  // namespace
}  // namespace vornel::dbmake
