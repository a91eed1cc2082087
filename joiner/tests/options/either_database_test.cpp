// The joiner's database work through whole runs, against an SQLite file and
// a PostgreSQL database made from the same description: node rows, id
// transfer, linear parameters, break tables, flips by database values,
// joins decided by database values and labels give the same rows in both.
// The PostgreSQL cases are skipped when VORNEL_TEST_PG names no server.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "joiner/tests/chain_run_fixture.h"
#include "testsupport/test_database.h"

namespace {

using namespace vornel::joiner::testing;
using vornel::testing::DatabaseKind;
using vornel::testing::TestDatabase;

// Entity 18 with 20 as its last number. The second case's new node rows get mslinks 20 and 21,
// while the existing row 7 is updated in place.
constexpr const char* kNodeTable =
    "table nodes 18 20\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n";

// A node element at 10000,0 where two lines start.
constexpr const char* kNodeWithTwoStarts =
    "line level=30 link=18/7 : 10000 0 10000 0\n"
    "line level=10 link=17/1 : 10000 0 20000 0\n"
    "line level=10 link=17/2 : 10000 0 10000 10000\n";

// A single row of nulls on entity 9, which the -XY case fills in for the one piece linked to it.
constexpr const char* kLinearTable =
    "table lin 9\ncolumn slope real\ncolumn dist real\ncolumn fx real\ncolumn fy real\ncolumn hz real\n"
    "column tx real\ncolumn ty real\ncolumn lz real\nrow 1 null null null null null null null null\n";

// Two rows whose name and dxf columns give the labels their text and settings.
constexpr const char* kRoads =
    "table roads 7\ncolumn name text\ncolumn dxf_text text\ncolumn dxf_angle real\ncolumn dxf_layer text\n"
    "column dxf_size real\nrow 1 'Main' 'M1' 30 'SECTCORN' 1.5\nrow 2 'Side' 'S2' 0 'ROADS' 0.5\n";

// One query run on the database after the run, with its expected result in '|'-joined,
// newline-ended form.
struct Check {
  std::string sql;
  std::string rows;
};

// One database description, one design file and one set of options, shared by both database kinds.
struct Case {
  const char* name;
  std::string database;
  std::string design;
  std::vector<std::string> options;
  std::vector<Check> checks;
  // Text the dump of the design file must hold, "" for none.
  std::string dumped;
};

// A function-local static, built on first use and then reused by both instantiations of the test.
const std::vector<Case>& cases() {
  // For example, in the first case the catalog starts nodes at 5, so the four nodes the run finds
  // get mslinks 5 … 8 and nextocc moves on to 9. In the break-table case, the piece's copy of row
  // 1 becomes row 3, and nextocc moves to 4.
  static const std::vector<Case> all = {
      {"new node rows numbered from the catalog, which moves past them",
       "table nodes 18 5\ncolumn node_id text\ncolumn cnt integer\ncolumn x real\ncolumn y real\n",
       "line level=10 link=17/1 : 0 0 10000 0\nline level=10 link=17/2 : 10000 0 20000 0\n"
       "line level=10 link=17/3 : 10000 0 10000 10000\n",
       {"-PN", "30,nodes,node_id,cnt,x,y"},
       {{"select mslink, node_id, cnt, x, y from nodes order by mslink",
         "5|5|1|0|0\n6|6|3|1|0\n7|7|1|2|0\n8|8|1|1|1\n"},
        {"select nextocc from mscatalog where tablename='nodes'", "9\n"}},
       "links=db:18/8"},
      {"the row of a node element already there is updated",
       std::string(kNodeTable) + "row 7 'N7' null null null\n",
       kNodeWithTwoStarts,
       {"-PNU", "30,nodes,node_id,cnt,x,y"},
       {{"select * from nodes order by mslink", "7|N7|2|1|0\n20|20|1|2|0\n21|21|1|1|1\n"}},
       ""},
      {"agreeing line ids are copied to the node",
       std::string(kNodeTable) + "row 7 null null null null\n" +
           "table lines 17\ncolumn from_id text\ncolumn to_id text\nrow 1 'N7' 'X'\nrow 2 'N7' 'Y'\n",
       kNodeWithTwoStarts,
       {"-ID_L2N", "nodes,node_id,lines,from_id,to_id"},
       {{"select mslink, node_id from nodes", "7|N7\n"}},
       ""},
      {"a node's text id with a quote is copied to the lines",
       std::string(kNodeTable) + "row 7 'O''Hare' null null null\n" +
           "table lines 17\ncolumn from_id text\ncolumn to_id text\nrow 1 'A' 'B'\nrow 2 'C' 'D'\n",
       "line level=30 link=18/7 : 10000 0 10000 0\nline level=10 link=17/1 : 10000 0 20000 0\n"
       "linestring level=10 link=17/2 : 0 5000 0 0 10000 0\n",
       {"-ID_N2L", "nodes,node_id,lines,from_id,to_id,T"},
       {{"select * from lines order by mslink", "1|O'Hare|B\n2|C|O'Hare\n"}},
       ""},
      {"linear parameters of a 3-D piece",
       kLinearTable,
       "dimension 3\nunits 1 100\norigin 1000 2000 300\n"
       "linestring level=10 link=9/1 : 1000 2000 300 1300 2400 500 1600 2800 400\n",
       {"-XY", "lin,slope,1,dist,1,fx,fy,hz,1,tx,ty,lz"},
       {{"select slope, dist, fx, fy, hz, tx, ty, lz from lin", "20|10|0|0|2|6|8|0\n"}},
       ""},
      {"a slope piece gets a copy of its chain's row",
       "table breaks 19\ncolumn name text\nrow 1 'Main Street'\nrow 2 'Side'\n",
       "dimension 3\nlinestring level=10 link=19/1 : 0 0 0 1000 0 0 2000 0 0\n",
       {"-BD", "breaks", "-B", "1,0,100,0,0"},
       {{"select * from breaks order by mslink", "1|Main Street\n2|Side\n3|Main Street\n"},
        {"select nextocc from mscatalog where tablename='breaks'", "4\n"}},
       "vertices=0,0,0;1000,0,0;2000,0,0 links=db:19/3"},
      {"a piece keyed to a new break table row",
       "table breaks 19\ncolumn name text\nrow 1 'Main Street'\ntable newbreaks 20 1\ncolumn old_link integer\n",
       "dimension 3\nlinestring level=10 link=19/1 : 0 0 0 1000 0 0 2000 0 0\n",
       {"-BD", "breaks,newbreaks,old_link", "-B", "1,0,100,0,0"},
       {{"select mslink, old_link from newbreaks", "1|1\n"}},
       "links=user-db:20/1"},
      {"a value above the limit turns the line and is reset",
       "table lines 7\ncolumn fr text\ncolumn tt text\ncolumn code integer\nrow 1 'a' 'b' 3\n",
       "line level=10 link=7/1 : 0 0 1000 0\n",
       {"-fDbValue", "lines,code,gt,0,9"},
       {{"select * from lines order by mslink", "1|a|b|9\n"}},
       "vertices=1000,0;0,0"},
      {"equal values join and a change breaks",
       "table roads 17\ncolumn kind text\nrow 1 'A'\nrow 2 'A'\nrow 3 'B'\n",
       "line level=10 link=17/1 : 0 0 1000 0\nline level=10 link=17/2 : 1000 0 2000 0\n"
       "line level=10 link=17/3 : 2000 0 3000 0\n",
       {"-NV", "roads,kind"},
       {{"select * from roads order by mslink", "1|A\n2|A\n3|B\n"}},
       "vertices=0,0;1000,0;2000,0 "},
      {"a run without database options leaves the database alone",
       "table roads 17\ncolumn kind text\nrow 1 'A'\n",
       "line level=10 link=17/1 : 0 0 1000 0\nline level=10 link=17/1 : 1000 0 2000 0\n",
       {"-L", "12"},
       {{"select * from roads", "1|A\n"}},
       "level=12 deleted=0"},
      {"labels take the row's column value",
       kRoads,
       "line level=1 link=7/1 : 0 0 100000 0\nline level=1 link=7/1 : 100000 0 200000 0\n",
       {"-label", "roads,name,20,0.5,0,7,3,1,0,0,0,0,0"},
       {},
       "\"Main\""},
  };
  return all;
}

// Parameterised by DatabaseKind, so the whole body runs once against SQLite and once against
// PostgreSQL.
class EitherDatabase : public ChainRun, public ::testing::WithParamInterface<DatabaseKind> {};

// All cases run in one test, so an ASSERT failure in one case skips the cases after it.
TEST_P(EitherDatabase, RunsGiveTheSameRows) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A new database is made for every case, in the fixture's directory.
    TestDatabase database(GetParam(), dir_.path());
    // GTEST_SKIP returns from the test body. When no server is named, the PostgreSQL instance is
    // skipped at its first case and runs none of them.
    if (!database.available()) GTEST_SKIP() << "VORNEL_TEST_PG is not set: no PostgreSQL server to test against";
    ASSERT_TRUE(database.make(c.database));
    // "-DB" and the database's name come first, so every run is pointed at this case's database.
    std::vector<std::string> options = {"-DB", database.name()};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const ProgramResult run = join(c.design, options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // Each query is reported with its own SQL text, so a failing check names itself.
    for (const Check& check : c.checks) EXPECT_EQ(database.query(check.sql), check.rows) << check.sql;
    if (!c.dumped.empty()) {
      // Reads back d.dgn as left in the directory by the run, using dgntool dump.
      const std::string dump = run_program("dgntool", {"dump", "d.dgn"}, dir_.path()).output;
      EXPECT_NE(dump.find(c.dumped), std::string::npos) << dump;
    }
  }
}

// The generator turns the parameter into the readable suffixes "Sqlite" and "Postgres"; any kind
// other than kSqlite is named "Postgres".
INSTANTIATE_TEST_SUITE_P(Kinds, EitherDatabase, ::testing::Values(DatabaseKind::kSqlite, DatabaseKind::kPostgres),
                         [](const auto& kind) { return kind.param == DatabaseKind::kSqlite ? "Sqlite" : "Postgres"; });

}  // namespace
