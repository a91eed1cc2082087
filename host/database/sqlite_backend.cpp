#include "host/database/sqlite_backend.h"

#include "host/database/catalog.h"
#include "host/database/database_status.h"
#include "host/database/feature_table.h"
#include "host/database/literal_parameters.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vornel::host::database {

namespace {

// Statements kept compiled; beyond this the cache starts afresh.
constexpr std::size_t kCachedStatements = 256;
constexpr int kBusyTimeoutMs = 5000;
constexpr std::int64_t kLargestLinkable = 0xFFFFFFFF;

}  // namespace

int SqliteBackend::open(std::string_view name, Locking locking, std::unique_ptr<DatabaseBackend>& backend) {
  const std::string path(name);
  // Only an existing file: SQLite would otherwise make a new, empty one.
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return kDbCannotOpen;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(sqlite_file_name(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  ConnectionHandle db(raw);
  if (rc != SQLITE_OK) return kDbCannotOpen;
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  sqlite3_extended_result_codes(db.get(), 1);
  // WAL: every commit is written to the log before the statement is
  // answered and survives the host; the log is synced at checkpoints, not
  // per statement, and checkpoints come every 10,000 pages. An exclusive
  // lock, taken by the first read and kept until the database is closed,
  // spares the file locks of every statement. A file that is not a
  // database, or one another program holds, fails here.
  const char* setup = locking == Locking::kExclusive
                          ? "pragma locking_mode=exclusive; pragma journal_mode=wal; pragma synchronous=normal; "
                            "pragma wal_autocheckpoint=10000; select count(*) from sqlite_schema;"
                          : "pragma journal_mode=wal; pragma synchronous=normal; "
                            "pragma wal_autocheckpoint=10000; select count(*) from sqlite_schema;";
  if (sqlite3_exec(db.get(), setup, nullptr, nullptr, nullptr) != SQLITE_OK) return kDbCannotOpen;
  backend = std::make_unique<SqliteBackend>(std::move(db));
  return kDbOk;
}

int SqliteBackend::run(const char* sql) {
  return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK ? kDbOk : kDbWriteFailed;
}

void SqliteBackend::between_requests() { cache_.trim(kCachedStatements); }

// Every statement committed itself.
int SqliteBackend::finish() { return kDbOk; }

std::string SqliteBackend::refusal_reason() const { return sqlite3_errmsg(db_.get()); }

// A client's statement is compiled by its shape, its literals bound as
// values; a text whose shape does not compile is compiled as it stands.
int SqliteBackend::prepare_client_statement(std::string_view sql, sqlite3_stmt*& statement) {
  if (auto shaped = parameterize(sql)) {
    if (cache_.prepare(db_.get(), shaped->shape, statement) == kDbOk &&
        sqlite3_bind_parameter_count(statement) == static_cast<int>(shaped->values.size())) {
      for (std::size_t i = 0; i < shaped->values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        const LiteralValue& value = shaped->values[i];
        if (const auto* integer = std::get_if<std::int64_t>(&value))
          sqlite3_bind_int64(statement, index, *integer);
        else if (const auto* real = std::get_if<double>(&value))
          sqlite3_bind_double(statement, index, *real);
        else {
          const auto& text = std::get<std::string>(value);
          sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      return kDbOk;
    }
  }
  return cache_.prepare(db_.get(), sql, statement);
}

int SqliteBackend::execute(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare_client_statement(sql, statement); status != kDbOk) return status;
  StatementUse use(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? kDbOk : status_for_sqlite(rc);
}

// The shape's $n parameters are bound by name, each value as its type: a
// decimal as the double its text says, as SQLite reads such a literal.
int SqliteBackend::execute_typed(const protocol::TypedStatement& typed) {
  sqlite3_stmt* statement = nullptr;
  if (int status = cache_.prepare(db_.get(), typed.shape, statement); status != kDbOk) return status;
  StatementUse use(statement);
  if (sqlite3_bind_parameter_count(statement) != static_cast<int>(typed.values.size())) return kDbInvalidStatement;
  for (std::size_t i = 0; i < typed.values.size(); ++i) {
    const std::string name = "$" + std::to_string(i + 1);
    const int index = sqlite3_bind_parameter_index(statement, name.c_str());
    if (index == 0) return kDbInvalidStatement;
    const protocol::StatementValue& value = typed.values[i];
    int rc = SQLITE_OK;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* decimal = std::get_if<protocol::DecimalText>(&value)) {
      char* end = nullptr;
      const double number = std::strtod(decimal->text.c_str(), &end);
      if (decimal->text.empty() || *end != '\0') return kDbInvalidStatement;
      rc = sqlite3_bind_double(statement, index, number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(statement, index);
    }
    if (rc != SQLITE_OK) return status_for_sqlite(rc);
  }
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? kDbOk : status_for_sqlite(rc);
}

void SqliteBackend::execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses) {
  for (std::size_t i = 0; i < statements.size() && i < statuses.size(); ++i) statuses[i] = execute_typed(statements[i]);
}

int SqliteBackend::select_row(std::string_view select_sql, int& entity, std::int64_t& mslink) {
  sqlite3_stmt* statement = nullptr;
  if (int status = prepare_client_statement(select_sql, statement); status != kDbOk) return status;
  StatementUse use(statement);
  if (!sqlite3_stmt_readonly(statement)) return kDbInvalidStatement;
  // The mslink column of the result names the table and the row.
  int key_column = -1;
  for (int i = 0; i < sqlite3_column_count(statement) && key_column < 0; ++i) {
    const char* origin = sqlite3_column_origin_name(statement, i);
    if (origin != nullptr && strcasecmp(origin, "mslink") == 0) key_column = i;
  }
  if (key_column < 0) return kDbInvalidStatement;
  const char* table_name = sqlite3_column_table_name(statement, key_column);
  const std::string table = table_name != nullptr ? table_name : "";
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return kDbNoSuchRow;
  if (rc != SQLITE_ROW) return status_for_sqlite(rc);
  const std::int64_t found = sqlite3_column_int64(statement, key_column);
  CatalogEntry entry;
  if (int status = find_table(db_.get(), cache_, table, entry); status != kDbOk) return status;
  entity = entry.entity;
  mslink = found;
  return kDbOk;
}

int SqliteBackend::check_entity(int entity) {
  CatalogEntry entry;
  return find_entity(db_.get(), cache_, entity, entry);
}

int SqliteBackend::has_row(int entity, std::int64_t mslink) {
  CatalogEntry entry;
  if (int status = find_entity(db_.get(), cache_, entity, entry); status != kDbOk) return status;
  return FeatureTable(db_.get(), cache_, entry.table).has_row(mslink);
}

// The new row and the catalog's advance in one savepoint: a failure leaves
// neither.
int SqliteBackend::add_row(int entity, std::int64_t copy_from, std::int64_t& mslink) {
  if (int status = run("savepoint attach_active;"); status != kDbOk) return status;
  auto body = [&]() -> int {
    CatalogEntry entry;
    if (int status = find_entity(db_.get(), cache_, entity, entry); status != kDbOk) return status;
    FeatureTable table(db_.get(), cache_, entry.table);
    std::int64_t largest = 0;
    if (int status = table.largest_mslink(largest); status != kDbOk) return status;
    mslink = std::max<std::int64_t>({entry.next_occurrence, largest + 1, 1});
    // A linkage carries 32 bits of mslink.
    if (mslink > kLargestLinkable) return kDbWriteFailed;
    if (int status = copy_from != 0 ? table.insert_copy(copy_from, mslink) : table.insert_empty(mslink);
        status != kDbOk)
      return status;
    return set_next_occurrence(db_.get(), cache_, entity, mslink + 1);
  };
  const int status = body();
  // The caller hears of the statement's failure; a rollback that fails as
  // well leaves the release below to end the savepoint.
  if (status != kDbOk) static_cast<void>(run("rollback to attach_active;"));
  if (int released = run("release attach_active;"); released != kDbOk && status == kDbOk) return released;
  return status;
}

int SqliteBackend::field(int entity, std::int64_t mslink, int column, std::string& value) {
  CatalogEntry entry;
  if (int status = find_entity(db_.get(), cache_, entity, entry); status != kDbOk) return status;
  return FeatureTable(db_.get(), cache_, entry.table).field(mslink, column, value);
}

int SqliteBackend::field_names(int entity, std::vector<std::string>& names) {
  CatalogEntry entry;
  if (int status = find_entity(db_.get(), cache_, entity, entry); status != kDbOk) return status;
  return FeatureTable(db_.get(), cache_, entry.table).column_names(names);
}

}  // namespace vornel::host::database
