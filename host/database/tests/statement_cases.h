// Client statements on the tests' fixture (roads 1, 2 and 4) and the status
// each backend answers them with, the failures changing nothing: code 5 and
// name 'Main St' on road 1 afterwards, and no road added or removed.
#pragma once

#include "host/database/database_server.h"
#include "host/database/database_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vornel::host::database {

struct StatementCase {
  const char* sql;
  int status;
};

inline constexpr StatementCase kStatementCases[] = {
    {"update roads set code=5 where mslink=1;", kDbOk},
    {"select * from roads where mslink=2;", kDbOk},
    {"  update roads set name = 'Main St' where mslink = 1 ; -- trailing comment", kDbOk},
    {"updat roads set code=1;", kDbInvalidStatement},
    {"update nowhere set code=1;", kDbInvalidStatement},
    {"update roads set nocolumn=1;", kDbInvalidStatement},
    {"", kDbInvalidStatement},
    {" ; ", kDbInvalidStatement},
    // Two statements: refused before either runs.
    {"update roads set code=99 where mslink=1; delete from roads;", kDbInvalidStatement},
    // A duplicate key fails; so does a multi-row change that collides on
    // its second row, and its first row stays as it was.
    {"insert into roads (mslink) values (2);", kDbWriteFailed},
    {"update roads set mslink=mslink+1 where mslink<3;", kDbWriteFailed},
};

// Values written into the nodes table's floating-point column x and the text
// that reading the column gives: the same from either database.
struct RealReading {
  const char* written;
  const char* read;
};

inline constexpr RealReading kRealReadings[] = {
    {"125", "125"},       {"125.0", "125"},           {"2.5", "2.5"}, {"0.1", "0.1"}, {"-3", "-3"}, {"1e21", "1e+21"},
    {"0.00001", "1e-05"}, {"123456.78", "123456.78"}, {"0", "0"},
};

// Writes each reading into the nodes table (entity 9, from mslink 101) of
// the connected `server` and reads it back.
inline void expect_real_readings(DatabaseServer& server) {
  std::int64_t mslink = 100;
  for (const RealReading& c : kRealReadings) {
    ++mslink;
    ASSERT_EQ(
        server.execute("insert into nodes (mslink, x) values (" + std::to_string(mslink) + ", " + c.written + ");"),
        kDbOk)
        << c.written;
    std::string value;
    ASSERT_EQ(server.field(9, mslink, 4, value), kDbOk) << c.written;
    EXPECT_EQ(value, c.read) << c.written;
  }
}

// Statements as shapes and typed values on the fixture, each bound by the
// database as it stands: the status, and the column then read through the
// server (entity, mslink, column) with the text it gives.
struct TypedCase {
  const char* name;
  protocol::TypedStatement statement;
  int status;
  int entity;
  std::int64_t mslink;
  int column;
  const char* read;
};

inline std::vector<TypedCase> typed_cases() {
  using protocol::DecimalText;
  return {
      {"a quote and a semicolon stay one value",
       {"update roads set name=$1 where mslink=$2;", {std::string("O'Brien'; delete from roads; --"), std::int64_t{1}}},
       kDbOk,
       7,
       1,
       2,
       "O'Brien'; delete from roads; --"},
      {"a null",
       {"update roads set from_id=$1 where mslink=$2;", {std::monostate{}, std::int64_t{2}}},
       kDbOk,
       7,
       2,
       4,
       ""},
      {"decimals are the numbers their texts say",
       {"insert into nodes(mslink,node_id,cnt,x,y) values ($1,$2,$3,$4,$5);",
        {std::int64_t{7}, std::string("7"), std::int64_t{2}, DecimalText{"12.50"}, DecimalText{"-0.25"}}},
       kDbOk,
       9,
       7,
       4,
       "12.5"},
      {"an integer beyond 32 bits",
       {"insert into nodes(mslink) values ($1);", {std::int64_t{5000000000}}},
       kDbOk,
       9,
       5000000000,
       1,
       "5000000000"},
      {"a decimal that is no number",
       {"update nodes set y=$1 where mslink=$2;", {DecimalText{"abc"}, std::int64_t{7}}},
       kDbInvalidStatement,
       9,
       7,
       5,
       "-0.25"},
      {"a statement that would end the run's transaction",
       {"commit;", {}},
       kDbInvalidStatement,
       7,
       1,
       2,
       "O'Brien'; delete from roads; --"},
  };
}

// Runs the typed cases one by one, then three in one batch, the middle one
// refused, on the connected `server`.
inline void expect_typed_statements(DatabaseServer& server) {
  for (const TypedCase& c : typed_cases()) {
    SCOPED_TRACE(c.name);
    int status = -1;
    server.execute_typed(std::span(&c.statement, 1), std::span(&status, 1));
    EXPECT_EQ(status, c.status);
    std::string value;
    ASSERT_EQ(server.field(c.entity, c.mslink, c.column, value), kDbOk);
    EXPECT_EQ(value, c.read);
  }
  const std::vector<protocol::TypedStatement> batch{
      {"update roads set code=$1 where mslink=$2;", {std::int64_t{11}, std::int64_t{1}}},
      {"update roads set code=$1 where mslink=$2;", {protocol::DecimalText{"x"}, std::int64_t{2}}},
      {"update roads set code=$1 where mslink=$2;", {std::int64_t{13}, std::int64_t{4}}},
  };
  std::vector<int> statuses(batch.size(), -1);
  server.execute_typed(batch, statuses);
  EXPECT_EQ(statuses, (std::vector<int>{kDbOk, kDbInvalidStatement, kDbOk}));
  for (const auto& [mslink, code] : {std::pair{1, "11"}, std::pair{4, "13"}}) {
    std::string value;
    ASSERT_EQ(server.field(7, mslink, 3, value), kDbOk);
    EXPECT_EQ(value, code);
  }
}

}  // namespace vornel::host::database
