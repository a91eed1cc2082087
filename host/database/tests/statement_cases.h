// Client statements on the tests' fixture (roads 1, 2 and 4) and the status
// each backend answers them with, the failures changing nothing: code 5 and
// name 'Main St' on road 1 afterwards, and no road added or removed.
#pragma once

#include "host/database/database_server.h"
#include "host/database/database_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

}  // namespace vornel::host::database
