#pragma once
// The database as a PostgreSQL database, reached by a connection URI. All
// the clients' statements are one transaction, begun at the connection and
// kept by finish(): committed, or prepared under a name for the run driver
// to commit (two-phase commit). A connection that goes without finish()
// keeps nothing: the server rolls the transaction back, as it does when the
// host dies. Each request runs in a savepoint of its own, so that one that
// fails changes nothing and the transaction goes on. The catalog row of a
// table is locked while a new row takes its next mslink, so two hosts on one
// database never hand out the same key.

#include "host/database/database_backend.h"
#include "host/database/postgres_link.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vornel::host::database {

class PostgresBackend final : public DatabaseBackend {
 public:
  // Connects the database that the URI names (or `database` on the URI's
  // server, when not empty) and begins the transaction. `prepare_as`: the
  // name under which finish() prepares it; empty: commits.
  [[nodiscard]] static int open(std::string_view uri, const std::string& database, std::string prepare_as,
                                std::unique_ptr<DatabaseBackend>& backend);
  PostgresBackend(PgLink link, std::string prepare_as);

  int execute(std::string_view sql) override;
  int select_row(std::string_view select_sql, int& entity, std::int64_t& mslink) override;
  int check_entity(int entity) override;
  int has_row(int entity, std::int64_t mslink) override;
  int add_row(int entity, std::int64_t copy_from, std::int64_t& mslink) override;
  int field(int entity, std::int64_t mslink, int column, std::string& value) override;
  int field_names(int entity, std::vector<std::string>& names) override;
  int finish() override;
  void between_requests() override;

 private:
  struct CatalogRow {
    std::string table;  // the table's name, quoted as the server reads it
    std::int64_t next_occurrence = 1;
  };
  // Runs the queries in a savepoint: released when all succeed, rolled back
  // when one fails or when `keep` is false. Returns 0 or the status.
  [[nodiscard]] int guarded(std::vector<PgQuery> queries, std::vector<PgResultHandle>& results, bool keep = true);
  [[nodiscard]] int guarded_one(PgQuery query, PgResultHandle& result, bool keep = true);
  // Runs the queries in the open savepoint; on failure rolls it back.
  [[nodiscard]] int step(PgQuery query, PgResultHandle& result);
  [[nodiscard]] int catalog_row(int entity, CatalogRow& row, bool lock = false);
  [[nodiscard]] int run_client_statement(std::string_view sql, PgResultHandle& result, bool keep);
  [[nodiscard]] int status_of(const PgBatchResult& batch) const;
  void undo_failed_request();

  PgLink link_;
  std::string prepare_as_;
  // Prepared statement names by shape and parameter types.
  std::unordered_map<std::string, std::string> prepared_;
  int statements_named_ = 0;
  bool finished_ = false;
};

}  // namespace vornel::host::database
