#pragma once
// Which database a name selects: a PostgreSQL connection URI
// ("postgresql://..." or "postgres://...") names a PostgreSQL database;
// anything else is the name of an SQLite file.

#include <string_view>

namespace vornel::host::database {

inline bool names_postgres_database(std::string_view name) {
  return name.starts_with("postgresql://") || name.starts_with("postgres://");
}

}  // namespace vornel::host::database
