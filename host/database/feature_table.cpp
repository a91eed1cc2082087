/*
 * Each operation builds its SQL text around the quoted table name and prepares it through the
 * shared StatementCache, binding mslink and other values as parameters rather than as text.
 * Reading methods step once, while inserts step to the end through run_to_end. insert_copy first
 * reads the column names, then builds one insert-select that copies the source row under the new
 * key.
 */
#include "host/database/feature_table.h"

#include "host/database/database_status.h"
#include "host/database/real_text.h"

#include <strings.h>

namespace vornel::host::database {

namespace {

// Any rows a statement yields are stepped past; only SQLITE_DONE counts as success.
int run_to_end(sqlite3_stmt* statement) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? kDbOk : status_for_sqlite(rc);
}

}  // namespace

FeatureTable::FeatureTable(sqlite3* db, StatementCache& cache, std::string_view name)
    : db_(db), cache_(cache), quoted_(quote_identifier(name)) {}

int FeatureTable::prepare(const std::string& sql, sqlite3_stmt*& statement) {
  return cache_.prepare(db_, sql, statement);
}

int FeatureTable::column_names(std::vector<std::string>& names) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare("select * from " + quoted_ + ";", statement); status != kDbOk) return status;
  names.clear();
  // The column count comes from the prepared statement alone; no row is read, so an empty table
  // still gives its names.
  for (int i = 0; i < sqlite3_column_count(statement); ++i) {
    const char* name = sqlite3_column_name(statement, i);
    names.emplace_back(name != nullptr ? name : "");
  }
  return kDbOk;
}

int FeatureTable::field(std::int64_t mslink, int column, std::string& value) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare("select * from " + quoted_ + " where mslink=?1;", statement); status != kDbOk) return status;
  // The column is checked against the table's width before binding: with three columns, 0 and 4
  // are refused.
  if (column < 1 || column > sqlite3_column_count(statement)) return kDbInvalidStatement;
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, mslink);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return kDbNoSuchRow;
  if (rc != SQLITE_ROW) return status_for_sqlite(rc);
  // Real values go through real_text, and anything else through column_text.
  value = sqlite3_column_type(statement, column - 1) == SQLITE_FLOAT
              ? real_text(sqlite3_column_double(statement, column - 1))
              : column_text(statement, column - 1);
  return kDbOk;
}

int FeatureTable::has_row(std::int64_t mslink) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare("select 1 from " + quoted_ + " where mslink=?1;", statement); status != kDbOk) return status;
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, mslink);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return kDbOk;
  return rc == SQLITE_DONE ? kDbNoSuchRow : status_for_sqlite(rc);
}

int FeatureTable::largest_mslink(std::int64_t& largest) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare("select max(mslink) from " + quoted_ + ";", statement); status != kDbOk) return status;
  StatementUse use(statement);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW) return status_for_sqlite(rc);
  // max() over an empty table gives one NULL row, which sqlite3_column_int64 reads as 0.
  largest = sqlite3_column_int64(statement, 0);
  return kDbOk;
}

int FeatureTable::insert_empty(std::int64_t mslink) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare("insert into " + quoted_ + " (mslink) values (?1);", statement); status != kDbOk)
    return status;
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, mslink);
  return run_to_end(statement);
}

int FeatureTable::insert_copy(std::int64_t from, std::int64_t mslink) {
  std::vector<std::string> names;
  if (int status = column_names(names); status != kDbOk) return status;
  // Every column but mslink is copied; mslink takes the new key.
  std::string columns, values;
  for (const std::string& name : names) {
    const std::string quoted = quote_identifier(name);
    if (!columns.empty()) {
      columns += ",";
      values += ",";
    }
    columns += quoted;
    // The match ignores case, as SQLite column names do. Example: columns mslink, name and len
    // give a column list of all three and a select list of ?1, name, len.
    values += strcasecmp(name.c_str(), "mslink") == 0 ? std::string("?1") : quoted;
  }
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare(
          "insert into " + quoted_ + " (" + columns + ") select " + values + " from " + quoted_ + " where mslink=?2;",
          statement);
      status != kDbOk)
    return status;
  StatementUse use(statement);
  sqlite3_bind_int64(statement, 1, mslink);
  sqlite3_bind_int64(statement, 2, from);
  if (int status = run_to_end(statement); status != kDbOk) return status;
  // A missing source row inserts nothing without an error, so a change count other than one is
  // reported as kDbNoSuchRow.
  return sqlite3_changes(db_) == 1 ? kDbOk : kDbNoSuchRow;
}

}  // namespace vornel::host::database
