#pragma once
// The database as an SQLite file, reached by file name: each statement is
// its own transaction, and every statement answered is in the file.

#include "host/database/database_backend.h"
#include "host/database/statement_cache.h"

#include <memory>
#include <string_view>

namespace vornel::host::database {

// Whether other programs may read the database while it is connected.
enum class Locking {
  kExclusive,  // the run's own: no lock per statement, the fastest
  kShared,     // others read between statements
};

class SqliteBackend final : public DatabaseBackend {
 public:
  // Opens the existing SQLite file `name`; a missing file is an error.
  [[nodiscard]] static int open(std::string_view name, Locking locking, std::unique_ptr<DatabaseBackend>& backend);
  explicit SqliteBackend(ConnectionHandle db) : db_(std::move(db)) {}

  int execute(std::string_view sql) override;
  void execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses) override;
  std::string refusal_reason() const override;
  int select_row(std::string_view select_sql, int& entity, std::int64_t& mslink) override;
  int check_entity(int entity) override;
  int has_row(int entity, std::int64_t mslink) override;
  int add_row(int entity, std::int64_t copy_from, std::int64_t& mslink) override;
  int field(int entity, std::int64_t mslink, int column, std::string& value) override;
  int field_names(int entity, std::vector<std::string>& names) override;
  int finish() override;
  void between_requests() override;

 private:
  [[nodiscard]] int prepare_client_statement(std::string_view sql, sqlite3_stmt*& statement);
  [[nodiscard]] int run(const char* sql);
  [[nodiscard]] int execute_typed(const protocol::TypedStatement& statement);

  // The cache goes first: its statements are finalized before the connection closes.
  ConnectionHandle db_;
  StatementCache cache_;
};

}  // namespace vornel::host::database
