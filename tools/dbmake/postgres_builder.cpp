/*
 * Writes a parsed description into a PostgreSQL database as one list of queries: begin, the
 * catalog and its case-blind name index, then for each table its create, its row inserts and its
 * catalog row, and finally commit. Every value travels as a text parameter for the server to
 * convert to the column's type. link->exchange sends the whole list, and the message of its
 * result, prefixed by the URI, becomes the error.
 */
#include "tools/dbmake/postgres_builder.h"

#include "host/database/postgres_link.h"
#include "host/database/postgres_names.h"

#include <algorithm>
#include <cstdio>

namespace vornel::dbmake {

namespace {

using host::database::pg_query;
using host::database::PgLink;
using host::database::PgParameter;
using host::database::PgQuery;
using host::database::postgres_identifier;

// SQLite's column types as the server names them: integers of 64 bits,
// reals in double precision.
std::string column_type(const std::string& type) {
  // Only the three types the parser accepts reach this function, so anything else means text.
  if (type == "integer") return "bigint";
  if (type == "real") return "double precision";
  return "text";
}

// A value as text, of the type its column gives it.
PgParameter parameter(const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return {std::to_string(*integer)};
  if (const auto* real = std::get_if<double>(&value)) {
    char text[32];
    // Seventeen significant digits let the server read back the same double; 1.5 stays 1.5, and
    // 0.1 is sent as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", *real);
    return {std::string(text)};
  }
  if (const auto* text = std::get_if<std::string>(&value)) return {*text};
  // The monostate used for null becomes a parameter with no text.
  return {std::nullopt};
}

// An explicit next occurrence wins; otherwise it is one past the largest mslink, so rows 1 and 4
// give 5 and no rows give 1.
std::int64_t next_occurrence(const TableSpec& table) {
  if (table.next_occurrence) return *table.next_occurrence;
  std::int64_t largest = 0;
  for (const RowSpec& row : table.rows) largest = std::max(largest, row.mslink);
  return largest + 1;
}

}  // namespace

bool write_postgres_database(const DatabaseSpec& spec, const std::string& uri, std::string& error) {
  auto link = PgLink::connect(uri, error);
  if (!link) {
    error = "cannot connect to " + uri + ": " + error;
    return false;
  }
  // Table names compare without regard to case, as the catalog is read.
  std::vector<PgQuery> queries{
      pg_query("begin"),
      pg_query("create table mscatalog (tablename text not null, entitynum integer not null unique, "
               "nextocc bigint not null default 1)"),
      pg_query("create unique index mscatalog_tablename on mscatalog (lower(tablename))")};
  // Table and column names pass through postgres_identifier, but the catalog row stores table.name
  // as described.
  for (const TableSpec& table : spec.tables) {
    const std::string name = postgres_identifier(table.name);
    std::string columns = "mslink bigint primary key";
    std::string places = "$1";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      columns += ", " + postgres_identifier(table.columns[i].name) + " " + column_type(table.columns[i].type);
      places += ", $" + std::to_string(i + 2);
    }
    queries.push_back(pg_query("create table " + name + " (" + columns + ")"));
    for (const RowSpec& row : table.rows) {
      // Each insert carries mslink as $1 and the row's values after it, matching places.
      std::vector<PgParameter> values{parameter(row.mslink)};
      for (const Value& value : row.values) values.push_back(parameter(value));
      queries.push_back(pg_query("insert into " + name + " values (" + places + ")", std::move(values)));
    }
    queries.push_back(
        pg_query("insert into mscatalog values ($1, $2, $3)",
                 {{table.name}, {std::to_string(table.entity)}, {std::to_string(next_occurrence(table))}}));
  }
  queries.push_back(pg_query("commit"));
  // A failure skips the rest, the commit included; the connection's end
  // rolls the transaction back.
  auto batch = link->exchange(queries);
  if (batch.ok()) return true;
  // Trailing newlines and spaces are trimmed from the server's message so that the error ends with
  // its text.
  std::string message = batch.message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  error = uri + ": " + message;
  return false;
}

}  // namespace vornel::dbmake
