/*
 * Builds an SQLite run database from a parsed description, or passes a PostgreSQL name on to the
 * PostgreSQL builder. write_database writes into a sibling file named with .part and renames it
 * onto the target only when every statement and the commit succeeded. On failure it removes that
 * file and its -wal and -shm companions. write_tables runs the creation and all inserts in one
 * transaction through Writer, which keeps the last SQLite error message for the caller.
 */
#include "tools/dbmake/database_builder.h"

#include "host/database/database_name.h"
#include "host/database/sqlite_handles.h"
#include "tools/dbmake/postgres_builder.h"

#include <sqlite3.h>
#include <algorithm>
#include <filesystem>

namespace vornel::dbmake {

namespace {

using host::database::ConnectionHandle;
using host::database::quote_identifier;
using host::database::sqlite_file_name;
using host::database::StatementHandle;

class Writer {
 public:
  explicit Writer(sqlite3* db) : db_(db) {}

  bool run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error_ = sqlite3_errmsg(db_);
    return false;
  }

  // Runs `sql` once per set of values.
  bool insert(const std::string& sql, const std::vector<std::vector<Value>>& rows) {
    // One prepared statement serves every row. Reset does not clear bindings, but each row holds
    // mslink plus one value per column, matching the placeholders, so every binding is
    // overwritten.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      return false;
    }
    StatementHandle statement(raw);
    for (const auto& values : rows) {
      sqlite3_reset(statement.get());
      for (std::size_t i = 0; i < values.size(); ++i) bind(statement.get(), static_cast<int>(i + 1), values[i]);
      // A failing step stops at that row. Rows already inserted sit in the uncommitted
      // transaction, and write_database removes the part file.
      if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        error_ = sqlite3_errmsg(db_);
        return false;
      }
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // The monostate that parse_value makes for null falls through to NULL. SQLITE_TRANSIENT makes
  // SQLite copy the text, so the string need not outlive the step.
  static void bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
      sqlite3_bind_int64(statement, index, *integer);
    else if (const auto* real = std::get_if<double>(&value))
      sqlite3_bind_double(statement, index, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
      sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(statement, index);
  }

  sqlite3* db_;
  std::string error_;
};

// An explicit next occurrence wins; otherwise it is one past the largest mslink, so rows 1 and 4
// give 5 and a table with no rows gives 1.
std::int64_t next_occurrence(const TableSpec& table) {
  if (table.next_occurrence) return *table.next_occurrence;
  std::int64_t largest = 0;
  for (const RowSpec& row : table.rows) largest = std::max(largest, row.mslink);
  return largest + 1;
}

bool write_tables(Writer& writer, const DatabaseSpec& spec) {
  // Small pages: a run changes one row per statement, and each commit
  // writes the pages it changed to the log, so 1 KiB pages make every
  // statement's write a quarter of the default.
  if (!writer.run("pragma page_size=1024; pragma journal_mode=wal; begin;") ||
      !writer.run("create table mscatalog (tablename text not null unique collate nocase, "
                  "entitynum integer not null unique, nextocc integer not null default 1);"))
    return false;
  // Catalog rows are gathered while the tables are written and inserted last, just before the
  // commit.
  std::vector<std::vector<Value>> catalog;
  for (const TableSpec& table : spec.tables) {
    catalog.push_back({table.name, std::int64_t{table.entity}, next_occurrence(table)});
    // mslink is always ?1 and the described columns follow from ?2, so three columns give ?1 to
    // ?4.
    std::string columns = "mslink integer primary key";
    std::string places = "?1";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      columns += ", " + quote_identifier(table.columns[i].name) + " " + table.columns[i].type;
      places += ", ?" + std::to_string(i + 2);
    }
    if (!writer.run("create table " + quote_identifier(table.name) + " (" + columns + ");")) return false;
    std::vector<std::vector<Value>> rows;
    for (const RowSpec& row : table.rows) {
      // Each bound row is mslink followed by its values in column order.
      rows.push_back({row.mslink});
      rows.back().insert(rows.back().end(), row.values.begin(), row.values.end());
    }
    if (!writer.insert("insert into " + quote_identifier(table.name) + " values (" + places + ");", rows)) return false;
  }
  return writer.insert("insert into mscatalog values (?1, ?2, ?3);", catalog) && writer.run("commit;");
}

}  // namespace

bool write_database(const DatabaseSpec& spec, const std::string& path, std::string& error) {
  if (host::database::names_postgres_database(path)) return write_postgres_database(spec, path, error);
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    error = path + " exists; not overwritten";
    return false;
  }
  // The database is built under the part name so that the target appears only after a successful
  // commit; a leftover part file from an earlier run is removed first.
  const std::string partial = path + ".part";
  fs::remove(partial, ec);
  bool written = false;
  {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(sqlite_file_name(partial).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle takes ownership at once because sqlite3_open_v2 can hand back a connection even
    // when it fails, and that connection must still be closed.
    ConnectionHandle db(raw);
    if (rc != SQLITE_OK) {
      error = "cannot create " + partial + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : "out of memory");
    } else {
      Writer writer(db.get());
      written = write_tables(writer, spec);
      if (!written) error = writer.error();
    }
  }  // closed: the log is folded into the file and removed
  if (written) {
    fs::rename(partial, path, ec);
    if (ec) {
      error = "cannot rename " + partial + " to " + path + ": " + ec.message();
      written = false;
    }
  }
  // Errors from these removals go into ec and are ignored; the log files may not exist at all.
  if (!written) {
    fs::remove(partial, ec);
    fs::remove(partial + "-wal", ec);
    fs::remove(partial + "-shm", ec);
  }
  return written;
}

}  // namespace vornel::dbmake
