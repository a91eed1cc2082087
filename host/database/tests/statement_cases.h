// Client statements on the tests' fixture (roads 1, 2 and 4) and the status
// each backend answers them with, the failures changing nothing: code 5 and
// name 'Main St' on road 1 afterwards, and no road added or removed.
#pragma once

#include "host/database/database_status.h"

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

}  // namespace vornel::host::database
