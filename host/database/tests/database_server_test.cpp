// The database server against real SQLite files in a temporary folder.

#include "host/database/database_server.h"
#include "host/database/database_status.h"
#include "host/database/literal_parameters.h"
#include "host/database/statement_cache.h"
#include "host/database/tests/statement_cases.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace vornel::host::database {
namespace {

namespace fs = std::filesystem;

// Two feature tables in the catalog (roads 7, nodes 9) and one table that
// is not in it.
constexpr const char* kFixture = R"sql(
create table mscatalog (tablename text, entitynum integer, nextocc integer);
insert into mscatalog values ('roads', 7, 5), ('nodes', 9, 1);
create table roads (mslink integer primary key, name text, code integer, from_id text);
insert into roads values (1, 'Main', 3, 'A1'), (2, 'Side', null, 'A2'), (4, 'Long', 8, null);
create table nodes (mslink integer primary key, node_id text, cnt integer, x real, y real);
create table loose (mslink integer primary key, v text);
insert into loose values (1, 'x');
)sql";

class DatabaseServerTest : public ::testing::Test {
 protected:
  // Each test starts from kFixture, written through a separate connection that is closed again
  // before the server connects. The folder is named by pid so that parallel test processes stay
  // apart.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vornel_dbserver_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "run.db").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    ConnectionHandle db(raw);
    ASSERT_EQ(sqlite3_exec(db.get(), kFixture, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void TearDown() override {
    // Disconnecting first means no connection holds the file when its folder is removed.
    server_.disconnect();
    fs::remove_all(dir_);
  }

  // Shared, so that outside() can look at the file while it is connected.
  void connect() { ASSERT_EQ(server_.connect(path_, Locking::kShared), kDbOk); }

  // A value read through a second connection, as another program sees it.
  std::string outside(const std::string& sql) {
    // Opened read-only and afresh on each call, so it sees only changes the server has committed.
    // Open and prepare errors go unchecked and show up as the "<no row>" answer.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    ConnectionHandle db(raw);
    sqlite3_stmt* statement_raw = nullptr;
    sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement_raw, nullptr);
    StatementHandle statement(statement_raw);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return "<no row>";
    // Only the first column of the first row is returned.
    return column_text(statement.get(), 0);
  }

  fs::path dir_;
  std::string path_;
  DatabaseServer server_;
};

// A missing file, a file that is not a database, a folder and an empty name are all refused. A
// missing file is also not created, as sqlite3_open would do by default.
TEST_F(DatabaseServerTest, ConnectsOnlyToAnExistingDatabaseFile) {
  std::ofstream(dir_ / "text.db") << "not a database, just text that is long enough to have a header............";
  EXPECT_EQ(server_.connect((dir_ / "missing.db").string()), kDbCannotOpen);
  EXPECT_FALSE(fs::exists(dir_ / "missing.db"));
  EXPECT_EQ(server_.connect((dir_ / "text.db").string()), kDbCannotOpen);
  EXPECT_EQ(server_.connect(dir_.string()), kDbCannotOpen);
  EXPECT_EQ(server_.connect(""), kDbCannotOpen);
  EXPECT_FALSE(server_.connected());
  connect();
  // The server's connection puts the file in WAL mode, and a second connection reads the mode
  // back.
  EXPECT_EQ(outside("pragma journal_mode;"), "wal");
}

// SQLite as built here reads a name that begins with "file:" as a URI; a
// relative file of such a name is still the file that is opened.
TEST_F(DatabaseServerTest, ARelativeNameThatLooksLikeAUriIsAFileName) {
  // The working folder changes so that the URI-like name is relative. It is put back before the
  // status is checked.
  const fs::path old_dir = fs::current_path();
  fs::current_path(dir_);
  fs::copy_file("run.db", "file:other.db");
  const int status = server_.connect("file:other.db", Locking::kShared);
  std::string name;
  if (status == kDbOk) {
    EXPECT_EQ(server_.field(7, 1, 2, name), kDbOk);
  }
  server_.disconnect();
  fs::current_path(old_dir);
  EXPECT_EQ(status, kDbOk);
  EXPECT_EQ(name, "Main");
  // No file named after the part following "file:" appears, so the name was not taken as a URI.
  EXPECT_FALSE(fs::exists(dir_ / "other.db"));
}

// The run driver gives the host a file's path under a short name: that
// exact name opens the path, and any other name, a file of the short
// name beside the host among them, is read as it always was.
TEST_F(DatabaseServerTest, OnlyTheShortNameSetBesideAPathOpensThatPath) {
  // The folder name holds characters that matter in SQL and in URIs, to show that the path set
  // beside a short name is opened as it stands.
  const fs::path folder = dir_ / "a folder; with 'quotes' = and spaces";
  fs::create_directories(folder);
  const fs::path far = folder / "far.db";
  fs::copy_file(path_, far);
  // There are two copies: far.db in that folder and @far.db in the test folder.
  fs::copy_file(path_, dir_ / "@far.db");
  ASSERT_EQ(server_.connect((dir_ / "@far.db").string(), Locking::kShared), kDbOk);
  // Only the @far.db copy gets the new name, so reading row 1 tells which file was opened: "Main"
  // means far.db and "near" means @far.db.
  ASSERT_EQ(server_.execute("update roads set name='near' where mslink=1;"), kDbOk);
  server_.disconnect();
  const fs::path old_dir = fs::current_path();
  fs::current_path(dir_);
  // From here on, the exact name @far.db stands for far.db's path.
  server_.set_sqlite_path("@far.db", far.string());
  struct Case {
    std::string name;
    std::string wanted;
  };
  const std::vector<Case> cases{
      {"@far.db", "Main"},    // the path set beside it
      {"./@far.db", "near"},  // the file of that name, named otherwise
      {"@FAR.db", ""},        // no such file: not opened
      {"@far.d", ""},         // nor for a part of the name
  };
  std::vector<std::string> seen;
  for (const Case& c : cases) {
    std::string name;
    // A failed connect leaves name empty, which is what the cases that must not open expect.
    if (server_.connect(c.name, Locking::kShared) == kDbOk) static_cast<void>(server_.field(7, 1, 2, name));
    server_.disconnect();
    seen.push_back(name);
  }
  // Setting an empty short name drops the earlier mapping, as the read that follows shows.
  server_.set_sqlite_path("", far.string());
  std::string unset;
  if (server_.connect("@far.db", Locking::kShared) == kDbOk) static_cast<void>(server_.field(7, 1, 2, unset));
  server_.disconnect();
  // The working folder is restored before any expectation is checked.
  fs::current_path(old_dir);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seen[i], cases[i].wanted) << cases[i].name;
  EXPECT_EQ(unset, "near") << "without a path set, the short name is a file name again";
}

// A connect without a locking mode is exclusive. A second server cannot open the file, even in
// shared mode, until the first disconnects, and the update made meanwhile is kept.
TEST_F(DatabaseServerTest, AnExclusiveConnectionKeepsOthersOutUntilItCloses) {
  ASSERT_EQ(server_.connect(path_), kDbOk);
  ASSERT_EQ(server_.execute("update roads set code=9 where mslink=1;"), kDbOk);
  DatabaseServer other;
  EXPECT_EQ(other.connect(path_, Locking::kShared), kDbCannotOpen);
  server_.disconnect();
  EXPECT_EQ(outside("select code from roads where mslink=1;"), "9");
}

// Every operation answers kDbNotAttached before a database is connected, whatever its arguments.
TEST_F(DatabaseServerTest, EveryOperationNeedsAConnectedDatabase) {
  std::string value;
  std::vector<std::string> names;
  EntityLinkage linkage;
  EXPECT_EQ(server_.execute("select 1;"), kDbNotAttached);
  EXPECT_EQ(server_.make_active("select * from roads where mslink=1;"), kDbNotAttached);
  EXPECT_EQ(server_.null_active(7), kDbNotAttached);
  EXPECT_EQ(server_.set_linkage_mode("NEW"), kDbNotAttached);
  EXPECT_EQ(server_.attach_active(linkage), kDbNotAttached);
  EXPECT_EQ(server_.field(7, 1, 1, value), kDbNotAttached);
  EXPECT_EQ(server_.field_names(7, names), kDbNotAttached);
}

// The shared cases run one by one with their expected statuses. The three reads afterwards pin the
// rows the cases leave, so any failing case that changed something would show.
TEST_F(DatabaseServerTest, StatementsRunOneAtATimeAndAFailedOneChangesNothing) {
  connect();
  for (const StatementCase& c : kStatementCases) EXPECT_EQ(server_.execute(c.sql), c.status) << c.sql;
  EXPECT_EQ(outside("select code || ',' || name from roads where mslink=1;"), "5,Main St");
  EXPECT_EQ(outside("select count(*) from roads;"), "3");
  EXPECT_EQ(outside("select group_concat(mslink) from roads;"), "1,2,4");
}

TEST_F(DatabaseServerTest, ABatchRunsItsStatementsAsOneAtATimeWould) {
  connect();
  std::vector<std::string_view> statements;
  for (const StatementCase& c : kStatementCases) statements.emplace_back(c.sql);
  // Filled with -1 so that a status the batch did not write shows up as a mismatch.
  std::vector<int> statuses(statements.size(), -1);
  // The batch must give each statement the same status, and leave the same rows, as running the
  // cases one at a time.
  server_.execute_batch(statements, statuses);
  for (std::size_t i = 0; i < statements.size(); ++i)
    EXPECT_EQ(statuses[i], kStatementCases[i].status) << statements[i];
  EXPECT_EQ(outside("select code || ',' || name from roads where mslink=1;"), "5,Main St");
  EXPECT_EQ(outside("select group_concat(mslink) from roads;"), "1,2,4");
}

TEST_F(DatabaseServerTest, AcknowledgedStatementsAreSeenByOtherConnections) {
  connect();
  // Only the last value is read, through another connection right after the update is
  // acknowledged, and it must be 50.
  for (int i = 1; i <= 50; ++i)
    ASSERT_EQ(server_.execute("update roads set code=" + std::to_string(i) + " where mslink=4;"), kDbOk);
  EXPECT_EQ(outside("select code from roads where mslink=4;"), "50");
}

TEST_F(DatabaseServerTest, FieldsAndColumnNamesOfAnEntitysTable) {
  connect();
  std::vector<std::string> names;
  // Names come in table order, with mslink first.
  ASSERT_EQ(server_.field_names(7, names), kDbOk);
  EXPECT_EQ(names, (std::vector<std::string>{"mslink", "name", "code", "from_id"}));

  struct Case {
    int entity;
    std::int64_t mslink;
    int column;
    int status;
    const char* value;
  };
  // Columns are numbered from 1, so 0 and 5 fall outside roads' four columns. Row 3 does not
  // exist, and entity 8 is not in the catalog.
  const Case cases[] = {
      {7, 1, 2, kDbOk, "Main"},
      {7, 1, 3, kDbOk, "3"},
      {7, 2, 3, kDbOk, ""},  // NULL reads empty
      {7, 4, 1, kDbOk, "4"},
      {7, 1, 0, kDbInvalidStatement, ""},
      {7, 1, 5, kDbInvalidStatement, ""},
      {7, 3, 2, kDbNoSuchRow, ""},
      {8, 1, 1, kDbUnknownEntity, ""},
  };
  for (const Case& c : cases) {
    // The value is checked only when the status is kDbOk.
    std::string value = "untouched";
    EXPECT_EQ(server_.field(c.entity, c.mslink, c.column, value), c.status)
        << c.entity << "/" << c.mslink << "/" << c.column;
    if (c.status == kDbOk) {
      EXPECT_EQ(value, c.value);
    }
  }
  EXPECT_EQ(server_.field_names(8, names), kDbUnknownEntity);

  // The catalog is read afresh: a table added by a statement is found.
  ASSERT_EQ(server_.execute("insert into mscatalog values ('loose', 8, 2);"), kDbOk);
  std::string value;
  EXPECT_EQ(server_.field(8, 1, 2, value), kDbOk);
  EXPECT_EQ(value, "x");
}

TEST_F(DatabaseServerTest, TypedStatementsAreBoundAsTheirValuesStand) {
  connect();
  // Runs the shared typed-statement checks first; the loop then adds the two mismatches between
  // values and parameters.
  expect_typed_statements(server_);
  // A value without its parameter, or a parameter without its value.
  for (const protocol::TypedStatement& statement :
       {protocol::TypedStatement{"update roads set code=$1 where mslink=1;", {std::int64_t{1}, std::int64_t{2}}},
        protocol::TypedStatement{"update roads set code=$1 where mslink=$2;", {std::int64_t{1}}}}) {
    int status = -1;
    // One statement and one status, each passed as a span of a single element.
    server_.execute_typed(std::span(&statement, 1), std::span(&status, 1));
    // Two values for one parameter, and one value for two parameters, are both refused as invalid.
    EXPECT_EQ(status, kDbInvalidStatement) << statement.shape;
  }
}

TEST_F(DatabaseServerTest, FloatingPointColumnsReadAsTheShortestTextOfTheirValue) {
  connect();
  expect_real_readings(server_);
}

TEST_F(DatabaseServerTest, WithoutACatalogEveryEntityIsUnknown) {
  connect();
  // With the catalog gone, lookups by entity answer kDbUnknownEntity rather than the error of a
  // statement on a missing table.
  ASSERT_EQ(server_.execute("drop table mscatalog;"), kDbOk);
  std::vector<std::string> names;
  EXPECT_EQ(server_.field_names(7, names), kDbUnknownEntity);
  EXPECT_EQ(server_.null_active(7), kDbUnknownEntity);
}

TEST_F(DatabaseServerTest, ActiveRowAnswersItsOwnLinkage) {
  connect();
  EntityLinkage linkage;
  EXPECT_EQ(server_.attach_active(linkage), kDbUnknownEntity);  // nothing active yet
  ASSERT_EQ(server_.make_active("select * from roads where mslink=2;"), kDbOk);
  ASSERT_EQ(server_.attach_active(linkage), kDbOk);
  EXPECT_EQ(linkage.entity, 7);
  EXPECT_EQ(linkage.mslink, 2);
  // Making an existing row active adds no row, so the table still holds three.
  EXPECT_EQ(outside("select count(*) from roads;"), "3");

  // Each failure below keeps the earlier active row. Row 3 is missing, loose is not in the
  // catalog, and neither a single-column select nor a delete is accepted as making a row active.
  EXPECT_EQ(server_.make_active("select * from roads where mslink=3;"), kDbNoSuchRow);
  EXPECT_EQ(server_.make_active("select * from loose where mslink=1;"), kDbUnknownEntity);
  EXPECT_EQ(server_.make_active("select name from roads where mslink=1;"), kDbInvalidStatement);
  EXPECT_EQ(server_.make_active("delete from roads where mslink=1;"), kDbInvalidStatement);
  EXPECT_EQ(server_.active().mslink, 2);  // failures keep the active entity
}

TEST_F(DatabaseServerTest, NullActiveEntityMakesNewRowsWithTheCatalogsNextMslink) {
  connect();
  EXPECT_EQ(server_.null_active(8), kDbUnknownEntity);
  // Starting from the catalog's nextocc of 5, two attaches give 5 and then 6 and leave nextocc at
  // 7. The new rows hold only their key.
  ASSERT_EQ(server_.null_active(7), kDbOk);
  EntityLinkage first, second;
  ASSERT_EQ(server_.attach_active(first), kDbOk);
  ASSERT_EQ(server_.attach_active(second), kDbOk);
  EXPECT_EQ(first.mslink, 5);
  EXPECT_EQ(second.mslink, 6);
  EXPECT_EQ(outside("select nextocc from mscatalog where entitynum=7;"), "7");
  EXPECT_EQ(outside("select ifnull(name, 'null') from roads where mslink=6;"), "null");

  // A catalog that lags behind its table never hands out a key in use.
  ASSERT_EQ(server_.execute("update mscatalog set nextocc=2 where entitynum=7;"), kDbOk);
  ASSERT_EQ(server_.attach_active(first), kDbOk);
  // nextocc 2 lies behind rows 5 and 6, so the key goes past the largest one in use, giving 7, and
  // nextocc becomes 8.
  EXPECT_EQ(first.mslink, 7);
  EXPECT_EQ(outside("select nextocc from mscatalog where entitynum=7;"), "8");

  // Past what a linkage holds: refused, nothing added.
  ASSERT_EQ(server_.execute("update mscatalog set nextocc=4294967296 where entitynum=7;"), kDbOk);
  EXPECT_EQ(server_.attach_active(first), kDbWriteFailed);
  EXPECT_EQ(outside("select count(*) from roads;"), "6");
}

TEST_F(DatabaseServerTest, NewLinkageModeCopiesTheActiveRow) {
  connect();
  // "OLD" is refused. "NEW" is accepted and takes effect on the next attach.
  EXPECT_EQ(server_.set_linkage_mode("OLD"), kDbInvalidStatement);
  ASSERT_EQ(server_.set_linkage_mode("NEW"), kDbOk);
  ASSERT_EQ(server_.make_active("select * from roads where mslink=1;"), kDbOk);
  EntityLinkage linkage;
  ASSERT_EQ(server_.attach_active(linkage), kDbOk);
  // The copy takes the next catalog key, 5, and every other column of the active row 1.
  EXPECT_EQ(linkage.mslink, 5);
  EXPECT_EQ(outside("select name || ',' || code || ',' || from_id from roads where mslink=5;"), "Main,3,A1");
  // The mode is accepted with blanks around it. In this mode the attach answers the active row's
  // own key rather than a new one.
  ASSERT_EQ(server_.set_linkage_mode(" duplicate "), kDbOk);
  ASSERT_EQ(server_.attach_active(linkage), kDbOk);
  EXPECT_EQ(linkage.mslink, 1);
}

TEST_F(DatabaseServerTest, AFailedNewRowLeavesTableAndCatalogAsTheyWere) {
  connect();
  // A column that must not be NULL makes the empty new row fail.
  ASSERT_EQ(server_.execute("create table strict_t (mslink integer primary key, must text not null);"), kDbOk);
  ASSERT_EQ(server_.execute("insert into mscatalog values ('strict_t', 11, 1);"), kDbOk);
  // null_active only checks that the entity is known; the failure comes later, with the insert.
  ASSERT_EQ(server_.null_active(11), kDbOk);
  EntityLinkage linkage;
  // Neither the new row nor the nextocc step survives the refused insert.
  EXPECT_EQ(server_.attach_active(linkage), kDbWriteFailed);
  EXPECT_EQ(outside("select count(*) from strict_t;"), "0");
  EXPECT_EQ(outside("select nextocc from mscatalog where entitynum=11;"), "1");
  // The connection is usable afterwards, inside no stray transaction.
  EXPECT_EQ(server_.execute("update roads set code=1 where mslink=1;"), kDbOk);
  EXPECT_EQ(outside("select code from roads where mslink=1;"), "1");
}

TEST_F(DatabaseServerTest, TheLastClientToDetachClosesTheDatabase) {
  // Clients are tracked by pid, and the database stays connected while any attached client
  // remains.
  server_.attach_client(100);
  server_.attach_client(200);
  EXPECT_TRUE(server_.client_attached(100));
  // An unknown pid is refused and changes nothing.
  EXPECT_EQ(server_.detach_client(300), kDbNotAttached);
  connect();
  EXPECT_EQ(server_.detach_client(100), kDbOk);
  EXPECT_TRUE(server_.connected());
  // The last detach closes the database and forgets that client.
  EXPECT_EQ(server_.detach_client(200), kDbOk);
  EXPECT_FALSE(server_.connected());
  EXPECT_FALSE(server_.client_attached(200));
}

TEST(StatementText, LiteralsBecomeParametersWhereTheyAreValues) {
  using Values = std::vector<LiteralValue>;
  struct Case {
    const char* sql;
    const char* shape;  // nullptr: compiled as it stands
    Values values;
  };
  // Literals used as values become ?, and their values are kept in order. A quoted string loses
  // its quotes and its doubled quote becomes single. A leading minus stays in the text, so -1.25e2
  // binds 1.25e2. Blob and hex literals, and an integer too large for 64 bits, stay as text beside
  // the parameters, and comments are kept.
  const Case cases[] = {
      {"update lines set code=12 where mslink=345;", "update lines set code=? where mslink=?;", Values{12, 345}},
      {"update t set a='O''Brien;x', b=-1.25e2, c=.5 where mslink=7;", "update t set a=?, b=-?, c=? where mslink=?;",
       Values{std::string("O'Brien;x"), 1.25e2, 0.5, 7}},
      {"insert into t(mslink,id) values (3,'3');", "insert into t(mslink,id) values (?,?);",
       Values{3, std::string("3")}},
      {"update t2 set col1=x'0A', \"v 2\"=0x1F, [a]=99999999999999999999 where k=1;",
       "update t2 set col1=x'0A', \"v 2\"=0x1F, [a]=99999999999999999999 where k=?;", Values{1}},
      {"select 1 -- 2\n/* 3 */ from t;", "select ? -- 2\n/* 3 */ from t;", Values{1}},
      {"select * from t order by 2;", nullptr, {}},
      {"select count(*) from t group  by 1;", nullptr, {}},
      {"update t set a=? where mslink=1;", nullptr, {}},
      {"update t set a=:v where mslink=1;", nullptr, {}},
      {"update t set a='open where mslink=1;", nullptr, {}},
  };
  // No shape is made for column positions after order by or group by, for text that already holds
  // a parameter, or for an unterminated string. Such statements are compiled as they stand.
  for (const Case& c : cases) {
    auto shaped = parameterize(c.sql);
    if (c.shape == nullptr) {
      EXPECT_FALSE(shaped) << c.sql;
      continue;
    }
    ASSERT_TRUE(shaped) << c.sql;
    EXPECT_EQ(shaped->shape, c.shape);
    EXPECT_EQ(shaped->values, c.values) << c.sql;
  }
}

TEST_F(DatabaseServerTest, StatementsMeanTheSameWithTheirLiteralsBound) {
  connect();
  // Each pair: a statement, then a check whose result shows its effect.
  ASSERT_EQ(server_.execute("update roads set name='a;b', code=-2 where mslink=1;"), kDbOk);
  EXPECT_EQ(outside("select name || code from roads where mslink=1;"), "a;b-2");
  ASSERT_EQ(server_.execute("update roads set code=7 where mslink=2;"), kDbOk);  // same shape, other values
  EXPECT_EQ(outside("select code from roads where mslink=2;"), "7");
  // The quoted 12 is stored as text.
  ASSERT_EQ(server_.execute("update roads set from_id='12' where mslink=4;"), kDbOk);
  EXPECT_EQ(outside("select typeof(from_id) from roads where mslink=4;"), "text");
  // Statements whose literals may not be parameters still run.
  ASSERT_EQ(server_.execute("create table extra (mslink integer primary key, v integer default 5);"), kDbOk);
  ASSERT_EQ(server_.execute("insert into extra (mslink) values (1);"), kDbOk);
  EXPECT_EQ(outside("select v from extra;"), "5");
  ASSERT_EQ(server_.execute("pragma cache_size=2000;"), kDbOk);
  ASSERT_EQ(server_.execute("select name, code from roads order by 2;"), kDbOk);
  // Two statements in one text are refused before either runs, so row 1 keeps the -2 set above.
  EXPECT_EQ(server_.execute("update roads set code=1 where mslink=1; update roads set code=2;"), kDbInvalidStatement);
  EXPECT_EQ(outside("select code from roads where mslink=1;"), "-2");
}

TEST(StatementText, OnlyBlanksAndCommentsMayFollowAStatement) {
  struct Case {
    const char* tail;
    bool empty;
  };
  // An unclosed block comment counts as comment to the end of the text. A semicolon followed by
  // any word does not count as blank.
  const Case cases[] = {{"", true},        {" ;; \n", true},    {"-- note", true}, {"/* a */ ;", true},
                        {"/* open", true}, {"select 1", false}, {"; x", false},    {"-- a\nx", false}};
  for (const Case& c : cases) EXPECT_EQ(only_blanks_and_comments(c.tail), c.empty) << c.tail;
}

}  // namespace
}  // namespace vornel::host::database
