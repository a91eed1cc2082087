#pragma once
// Writes a described run database into a PostgreSQL database: the catalog
// and the tables, in one transaction.

#include "tools/dbmake/db_description.h"

#include <string>

namespace vornel::dbmake {

// Creates the catalog and tables in the database that the connection URI
// names; none of them may exist yet. All appear or none. Returns false with
// a message in `error`.
bool write_postgres_database(const DatabaseSpec& spec, const std::string& uri, std::string& error);

}  // namespace vornel::dbmake
