// The database server on a real PostgreSQL database (VORNEL_TEST_PG; the
// tests that need one are skipped without it): the statuses of every
// request, one transaction per run that others see only once it is kept,
// and keys that two servers on one table never share.

#include "host/database/database_server.h"
#include "host/database/database_status.h"
#include "host/database/postgres_statement.h"
#include "host/database/tests/statement_cases.h"
#include "testsupport/test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace vornel::host::database {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using vornel::testing::DatabaseKind;
using vornel::testing::TestDatabase;

// Two feature tables in the catalog (roads 7, nodes 9) and one table that
// is not in it.
constexpr const char* kFixture = R"sql(
create table mscatalog (tablename text, entitynum integer, nextocc bigint);
insert into mscatalog values ('roads', 7, 5), ('nodes', 9, 1);
create table roads (mslink bigint primary key, name text, code integer, from_id text);
insert into roads values (1, 'Main', 3, 'A1'), (2, 'Side', null, 'A2'), (4, 'Long', 8, null);
create table nodes (mslink bigint primary key, node_id text, cnt integer, x double precision, y double precision);
create table loose (mslink bigint primary key, v text);
insert into loose values (1, 'x');
)sql";

class PostgresServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!database_.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set: no PostgreSQL server to test against";
    database_.query(kFixture);
  }
  void TearDown() override { server_.disconnect(); }

  void connect(DatabaseServer& server) { ASSERT_EQ(server.connect(database_.name()), kDbOk); }
  // What another connection sees.
  std::string outside(const std::string& sql) { return database_.query(sql); }

  TestDatabase database_{DatabaseKind::kPostgres, std::filesystem::temp_directory_path()};
  DatabaseServer server_;
};

TEST_F(PostgresServer, ConnectsByUriOrByNameOnTheServerOfMsServer) {
  EXPECT_EQ(server_.connect("postgresql://nobody@/no_such_database?host=/nonexistent"), kDbCannotOpen);
  EXPECT_FALSE(server_.connected());
  const std::string database = database_.name().substr(0, database_.name().find('?'));
  const std::string name = database.substr(database.rfind('/') + 1);
  // Without a server a short name is an SQLite file, which does not exist.
  EXPECT_EQ(server_.connect(name), kDbCannotOpen);
  server_.set_postgres_server(vornel::testing::test_postgres_server());
  ASSERT_EQ(server_.connect(name), kDbOk);
  std::string value;
  EXPECT_EQ(server_.field(7, 1, 2, value), kDbOk);
  EXPECT_EQ(value, "Main");
  EXPECT_EQ(server_.connect("other_database_that_is_not_there"), kDbCannotOpen);
}

TEST_F(PostgresServer, StatementsKeepTheirStatusesAndAFailedOneChangesNothing) {
  connect(server_);
  for (const StatementCase& c : kStatementCases) EXPECT_EQ(server_.execute(c.sql), c.status) << c.sql;
  const StatementCase cases[] = {
      {"update roads set code='many' where mslink=1;", kDbInvalidStatement},
      // Statements that would end or split the run's transaction.
      {"commit;", kDbInvalidStatement},
      {" /* x */ ROLLBACK", kDbInvalidStatement},
      {"begin;", kDbInvalidStatement},
      {"savepoint s;", kDbInvalidStatement},
      {"prepare transaction 'x';", kDbInvalidStatement},
      {"deallocate all;", kDbInvalidStatement},
      // The same shape again, after the failures: the transaction goes on.
      {"update roads set code=6 where mslink=4;", kDbOk},
  };
  for (const StatementCase& c : cases) EXPECT_EQ(server_.execute(c.sql), c.status) << c.sql;
  ASSERT_EQ(server_.finish(), kDbOk);
  EXPECT_EQ(outside("select mslink, code, name from roads order by mslink"), "1|5|Main St\n2||Side\n4|6|Long\n");
}

// Statements on the counter table (counts, one row k=1) that fail, each
// with its status, to put between the increments of the counting tests.
constexpr StatementCase kCountFailures[] = {
    {"insert into counts values (1, 0);", kDbWriteFailed},
    {"update counts set n='x' where k=1;", kDbInvalidStatement},
    {"update counts set n=n/0 where k=1;", kDbInvalidStatement},
    {"commit;", kDbInvalidStatement},
    {"update counts set nothing=1 where k=1;", kDbInvalidStatement},
};

// Statements share a savepoint; one that fails rolls the group back and
// runs again what succeeded in it. A counter shows that every statement
// that succeeded counts exactly once: none lost, none run twice, across
// groups, reads between them and statements that go as text.
TEST_F(PostgresServer, EveryStatementThatSucceededCountsOnceWhateverFailsBetween) {
  outside("create table counts (k integer primary key, n integer)");
  outside("insert into counts values (1, 0)");
  connect(server_);
  int counted = 0;
  for (int i = 1; i <= 400; ++i) {
    // By prepared shape, and by a text the server takes as it stands.
    const char* increment =
        i % 7 == 0 ? "update counts set n=n+1 where k=1 and E'a'='a';" : "update counts set n=n+1 where k=1;";
    ASSERT_EQ(server_.execute(increment), kDbOk) << i;
    ++counted;
    if (i % 37 == 0) {
      const StatementCase& failure = kCountFailures[(i / 37) % std::size(kCountFailures)];
      EXPECT_EQ(server_.execute(failure.sql), failure.status) << failure.sql << " after " << i;
    }
    if (i % 150 == 0) {
      std::string value;
      ASSERT_EQ(server_.field(7, 1, 2, value), kDbOk);
    }
  }
  ASSERT_EQ(server_.finish(), kDbOk);
  EXPECT_EQ(outside("select n from counts"), std::to_string(counted) + "\n");
}

// A batch runs as its statements would one at a time, in round trips of as
// many as the group holds: the fixture's cases give their statuses, and a
// counter shows every statement that succeeded counted once across group
// renewals, failures, shapes prepared within the batch and used again by
// the next statement, and a shape that does not prepare.
TEST_F(PostgresServer, ABatchCountsEveryStatementThatSucceededOnce) {
  outside("create table counts (k integer primary key, n integer)");
  outside("insert into counts values (1, 0)");
  connect(server_);
  std::vector<std::string> texts;
  std::vector<int> expected;
  for (const StatementCase& c : kStatementCases) {
    texts.emplace_back(c.sql);
    expected.push_back(c.status);
  }
  int counted = 0;
  for (int i = 1; i <= 300; ++i) {
    std::string increment = "update counts set n=n+1 where k=1;";
    if (i % 7 == 0) increment = "update counts set n=n+1 where k=1 and E'a'='a';";
    // A new shape, then the same shape again at once.
    if (i % 11 == 0 || i % 11 == 1) increment = "update counts as c" + std::to_string(i / 11) + " set n=n+1 where k=1;";
    if (i % 53 == 0) increment = "update counts set n=n+1 where k=1 and date '2026-12-13' < date '2027-01-01';";
    texts.push_back(increment);
    expected.push_back(kDbOk);
    ++counted;
    if (i % 37 == 0) {
      const StatementCase& failure = kCountFailures[(i / 37) % std::size(kCountFailures)];
      texts.emplace_back(failure.sql);
      expected.push_back(failure.status);
    }
  }
  const std::vector<std::string_view> statements(texts.begin(), texts.end());
  for (int round = 0; round < 2; ++round) {
    std::vector<int> statuses(statements.size(), -1);
    server_.execute_batch(statements, statuses);
    for (std::size_t i = 0; i < statements.size(); ++i)
      EXPECT_EQ(statuses[i], expected[i]) << statements[i] << " at " << i << " in round " << round;
    // A read between batches closes the group.
    std::string value;
    ASSERT_EQ(server_.field(7, 1, 2, value), kDbOk);
  }
  ASSERT_EQ(server_.finish(), kDbOk);
  EXPECT_EQ(outside("select n from counts"), std::to_string(2 * counted) + "\n");
  EXPECT_EQ(outside("select mslink, code, name from roads order by mslink"), "1|5|Main St\n2||Side\n4|8|Long\n");
}

// A statement that succeeded but fails when run again, because another run
// changed what it reads in between: the run cannot be kept as its clients
// were told, so nothing of it is.
TEST_F(PostgresServer, AGroupThatCannotBeRestoredKeepsNothing) {
  outside("create table pick (k bigint)");
  outside("insert into pick values (100)");
  connect(server_);
  ASSERT_EQ(server_.execute("update roads set code=1 where mslink=4;"), kDbOk);
  ASSERT_EQ(server_.execute("insert into loose (mslink, v) select k, 'run' from pick;"), kDbOk);
  outside("update pick set k=1");  // loose already holds row 1
  EXPECT_EQ(server_.execute("update loose set v=1/0 where mslink=1;"), kDbWriteFailed);
  EXPECT_EQ(server_.execute("update roads set code=2 where mslink=4;"), kDbWriteFailed);
  std::string value;
  EXPECT_EQ(server_.field(7, 1, 2, value), kDbWriteFailed);
  EXPECT_EQ(server_.finish(), kDbWriteFailed);
  EXPECT_EQ(outside("select code from roads where mslink=4"), "8\n");
  EXPECT_EQ(outside("select mslink, v from loose order by mslink"), "1|x\n");
}

// The same within a batch: the statement whose failure could not be put
// right and every one after it are refused.
TEST_F(PostgresServer, AGroupThatCannotBeRestoredInABatchRefusesTheRest) {
  outside("create table pick (k bigint)");
  outside("insert into pick values (100)");
  connect(server_);
  const std::string_view first[] = {"update roads set code=1 where mslink=4;",
                                    "insert into loose (mslink, v) select k, 'run' from pick;"};
  std::vector<int> statuses(2, -1);
  server_.execute_batch(first, statuses);
  ASSERT_EQ(statuses, (std::vector<int>{kDbOk, kDbOk}));
  outside("update pick set k=1");  // loose already holds row 1
  const std::string_view second[] = {"update roads set code=2 where mslink=4;",
                                     "update loose set v=1/0 where mslink=1;",
                                     "update roads set code=3 where mslink=4;", "updat roads;"};
  statuses.assign(4, -1);
  server_.execute_batch(second, statuses);
  EXPECT_EQ(statuses, (std::vector<int>{kDbOk, kDbWriteFailed, kDbWriteFailed, kDbWriteFailed}));
  EXPECT_EQ(server_.finish(), kDbWriteFailed);
  EXPECT_EQ(outside("select code from roads where mslink=4"), "8\n");
  EXPECT_EQ(outside("select mslink, v from loose order by mslink"), "1|x\n");
}

TEST_F(PostgresServer, LiteralsKeepTheirMeaningAsParameters) {
  connect(server_);
  ASSERT_EQ(server_.execute("update roads set name='a;b', code=-2 where mslink=1;"), kDbOk);
  ASSERT_EQ(server_.execute("update roads set name='O''Brien', code=7 where mslink=2;"), kDbOk);
  ASSERT_EQ(server_.execute("update roads set from_id=12 where mslink=4;"), kDbOk);  // a number into text
  // A typed literal cannot take a parameter: the shape does not prepare,
  // and the statement goes as text after the ones before it are put back.
  ASSERT_EQ(server_.execute("update roads set name=date '2026-12-13' where mslink=4;"), kDbOk);
  ASSERT_EQ(server_.execute("update roads set from_id=E'tab\\there' where mslink=1;"), kDbOk);
  ASSERT_EQ(server_.execute("update nodes set x=1.5 where mslink=1;"), kDbOk);
  ASSERT_EQ(server_.execute("insert into nodes (mslink, x, y) values (1, 2.25, -1e3);"), kDbOk);
  ASSERT_EQ(server_.finish(), kDbOk);
  EXPECT_EQ(outside("select mslink, name, code, from_id from roads order by mslink"),
            "1|a;b|-2|tab\there\n2|O'Brien|7|A2\n4|2026-12-13|8|12\n");
  EXPECT_EQ(outside("select x, y from nodes"), "2.25|-1000\n");
}

TEST_F(PostgresServer, FieldsColumnNamesAndTheActiveRow) {
  connect(server_);
  std::vector<std::string> names;
  ASSERT_EQ(server_.field_names(7, names), kDbOk);
  EXPECT_EQ(names, (std::vector<std::string>{"mslink", "name", "code", "from_id"}));
  EXPECT_EQ(server_.field_names(8, names), kDbUnknownEntity);
  struct Case {
    int entity;
    std::int64_t mslink;
    int column;
    int status;
    const char* value;
  };
  const Case cases[] = {
      {7, 1, 2, kDbOk, "Main"},
      {7, 2, 3, kDbOk, ""},
      {7, 4, 1, kDbOk, "4"},
      {7, 1, 0, kDbInvalidStatement, ""},
      {7, 1, 5, kDbInvalidStatement, ""},
      {7, 3, 2, kDbNoSuchRow, ""},
      {8, 1, 1, kDbUnknownEntity, ""},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(server_.field(c.entity, c.mslink, c.column, value), c.status)
        << c.entity << "/" << c.mslink << "/" << c.column;
    if (c.status == kDbOk) {
      EXPECT_EQ(value, c.value);
    }
  }

  EntityLinkage linkage;
  EXPECT_EQ(server_.attach_active(linkage), kDbUnknownEntity);
  ASSERT_EQ(server_.make_active("select * from roads where mslink=2;"), kDbOk);
  ASSERT_EQ(server_.attach_active(linkage), kDbOk);
  EXPECT_EQ(linkage.entity, 7);
  EXPECT_EQ(linkage.mslink, 2);
  EXPECT_EQ(server_.make_active("select * from roads where mslink=3;"), kDbNoSuchRow);
  EXPECT_EQ(server_.make_active("select * from loose where mslink=1;"), kDbUnknownEntity);
  EXPECT_EQ(server_.make_active("select name from roads where mslink=1;"), kDbInvalidStatement);
  EXPECT_EQ(server_.make_active("delete from roads where mslink=1 returning mslink;"), kDbInvalidStatement);
  EXPECT_EQ(server_.active().mslink, 2);
  ASSERT_EQ(server_.finish(), kDbOk);
  EXPECT_EQ(outside("select count(*) from roads"), "3\n");
}

TEST_F(PostgresServer, TypedStatementsAreBoundAsTheirValuesStand) {
  connect(server_);
  expect_typed_statements(server_);
}

TEST_F(PostgresServer, FloatingPointColumnsReadAsTheShortestTextOfTheirValue) {
  connect(server_);
  expect_real_readings(server_);
}

TEST_F(PostgresServer, NewRowsTakeTheCatalogsNextKeyOrCopyTheActiveRow) {
  connect(server_);
  ASSERT_EQ(server_.null_active(7), kDbOk);
  EntityLinkage first, second;
  ASSERT_EQ(server_.attach_active(first), kDbOk);
  ASSERT_EQ(server_.attach_active(second), kDbOk);
  EXPECT_EQ(first.mslink, 5);
  EXPECT_EQ(second.mslink, 6);
  // A catalog that lags behind its table never hands out a key in use.
  ASSERT_EQ(server_.execute("update mscatalog set nextocc=2 where entitynum=7;"), kDbOk);
  ASSERT_EQ(server_.attach_active(first), kDbOk);
  EXPECT_EQ(first.mslink, 7);
  // Past what a linkage holds: refused, nothing added.
  ASSERT_EQ(server_.execute("update mscatalog set nextocc=4294967296 where entitynum=7;"), kDbOk);
  EXPECT_EQ(server_.attach_active(first), kDbWriteFailed);
  ASSERT_EQ(server_.execute("update mscatalog set nextocc=8 where entitynum=7;"), kDbOk);

  ASSERT_EQ(server_.set_linkage_mode("NEW"), kDbOk);
  ASSERT_EQ(server_.make_active("select * from roads where mslink=1;"), kDbOk);
  ASSERT_EQ(server_.attach_active(first), kDbOk);
  EXPECT_EQ(first.mslink, 8);
  // A new row that the table refuses leaves table and catalog as they were.
  ASSERT_EQ(server_.execute("create table strict_t (mslink bigint primary key, must text not null);"), kDbOk);
  ASSERT_EQ(server_.execute("insert into mscatalog values ('strict_t', 11, 1);"), kDbOk);
  ASSERT_EQ(server_.null_active(11), kDbOk);
  EXPECT_EQ(server_.attach_active(first), kDbWriteFailed);
  ASSERT_EQ(server_.finish(), kDbOk);
  EXPECT_EQ(outside("select mslink, name, code, from_id from roads where mslink > 4 order by mslink"),
            "5|||\n6|||\n7|||\n8|Main|3|A1\n");
  EXPECT_EQ(outside("select entitynum, nextocc from mscatalog order by entitynum"), "7|9\n9|1\n11|1\n");
  EXPECT_EQ(outside("select count(*) from strict_t"), "0\n");
}

TEST_F(PostgresServer, ARunsChangesAreSeenOnlyOnceKept) {
  struct Case {
    const char* name;
    bool journal;    // the driver's commit record is named
    bool detach;     // false: the server goes without its clients leaving
    bool completed;  // the last client says it completed its work
    bool change;     // the run changes a row
    const char* code_after;
    const char* record;  // the commit record's text; "" when there is none
  };
  const Case cases[] = {
      {"committed when the last client detaches", false, true, false, true, "9\n", ""},
      {"rolled back when the server goes first", false, false, false, true, "3\n", ""},
      {"recorded and committed when the work completed", true, true, true, true, "9\n", "transaction "},
      {"rolled back when the work did not complete", true, true, false, true, "3\n", ""},
      {"recorded as none when the run changed nothing", true, true, true, false, "3\n", "transaction none\n"},
  };
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vornel_commit_record_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::string record = (folder / "database.commit").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(record);
    DatabaseServer server;
    if (c.journal) server.set_commit_journal(record);
    server.attach_client(100);
    connect(server);
    if (c.change) {
      ASSERT_EQ(server.execute("update roads set code=9 where mslink=1;"), kDbOk);
    }
    EXPECT_EQ(outside("select code from roads where mslink=1"), "3\n");
    if (c.detach)
      EXPECT_EQ(server.detach_client(100, c.completed), kDbOk);
    else
      server.disconnect();
    EXPECT_FALSE(server.connected());
    EXPECT_EQ(outside("select code from roads where mslink=1"), c.code_after);
    const std::string text = read_file(record);
    EXPECT_EQ(text.substr(0, std::string(c.record).size()), c.record);
    // The record names the transaction that the server committed.
    if (c.change && *c.record != '\0') {
      EXPECT_EQ(outside("select pg_xact_status('" + text.substr(12, text.size() - 13) + "'::xid8)"), "committed\n");
    }
    outside("update roads set code=3 where mslink=1");
  }
  // A record already there is not written over, and the run is not kept.
  DatabaseServer server;
  server.set_commit_journal(record);
  server.attach_client(100);
  connect(server);
  ASSERT_EQ(server.execute("update roads set code=9 where mslink=1;"), kDbOk);
  EXPECT_EQ(server.detach_client(100, true), kDbWriteFailed);
  EXPECT_EQ(outside("select code from roads where mslink=1"), "3\n");
  std::filesystem::remove_all(folder);
}

// While one server's new row is not kept, another server that adds a row
// to the same table waits for it, then takes the next key.
TEST_F(PostgresServer, TwoServersNeverHandOutTheSameKey) {
  DatabaseServer other;
  connect(server_);
  connect(other);
  ASSERT_EQ(server_.null_active(9), kDbOk);
  ASSERT_EQ(other.null_active(9), kDbOk);
  EntityLinkage mine, theirs;
  ASSERT_EQ(server_.attach_active(mine), kDbOk);
  auto waiting = std::async(std::launch::async, [&] { return other.attach_active(theirs); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  ASSERT_EQ(server_.finish(), kDbOk);
  ASSERT_EQ(waiting.get(), kDbOk);
  ASSERT_EQ(other.finish(), kDbOk);
  EXPECT_EQ(mine.mslink, 1);
  EXPECT_EQ(theirs.mslink, 2);
  EXPECT_EQ(outside("select nextocc from mscatalog where entitynum=9"), "3\n");
}

TEST(PostgresStatementText, LiteralsBecomeNumberedParametersOfTheirOwnTypes) {
  struct Case {
    const char* sql;
    const char* shape;  // nullptr: sent as it stands
    std::vector<Oid> types;
  };
  const Case cases[] = {
      {"update t set a=12, b='x' where mslink=99999999999;",
       "update t set a=$1, b=$2 where mslink=$3;",
       {kPgInt4, kPgUnknownType, kPgInt8}},
      {"update t set r=1.5 where k=1;", "update t set r=$1 where k=$2;", {kPgNumeric, kPgInt4}},
      {"update t set a=E'x\\ty' where k=1;", nullptr, {}},
      {"select * from t order by 2;", nullptr, {}},
  };
  for (const Case& c : cases) {
    auto shaped = pg_shape(c.sql);
    if (c.shape == nullptr) {
      EXPECT_FALSE(shaped) << c.sql;
      continue;
    }
    ASSERT_TRUE(shaped) << c.sql;
    EXPECT_EQ(shaped->shape, c.shape);
    std::vector<Oid> types;
    for (const PgParameter& p : shaped->parameters) types.push_back(p.type);
    EXPECT_EQ(types, c.types) << c.sql;
  }
}

}  // namespace
}  // namespace vornel::host::database
