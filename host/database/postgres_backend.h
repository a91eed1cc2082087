#pragma once
// The database as a PostgreSQL database, reached by a connection URI. All
// the clients' statements are one transaction, begun at the connection and
// committed by finish(); transaction_id() names it for a run driver's
// commit journal before that. A connection that goes without finish()
// keeps nothing: the server rolls the transaction back, as it does when the
// host dies. A request that fails changes nothing and the transaction goes
// on: reads and new rows run in a savepoint of their own; statements run
// one after another in a shared savepoint (a group, see execute()). The
// catalog row of a
// table is locked while a new row takes its next mslink, so two hosts on one
// database never hand out the same key.

#include "host/database/database_backend.h"
#include "host/database/postgres_link.h"
#include "host/database/postgres_statement.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vornel::host::database {

class PostgresBackend final : public DatabaseBackend {
 public:
  // Connects the database that the URI names (or `database` on the URI's
  // server, when not empty) and begins the transaction.
  [[nodiscard]] static int open(std::string_view uri, const std::string& database,
                                std::unique_ptr<DatabaseBackend>& backend);
  explicit PostgresBackend(PgLink link);

  // Runs the statement in the open group: consecutive statements share one
  // savepoint, so each costs the server one query rather than three. When
  // one fails, the group is rolled back and the statements that succeeded
  // in it are run again (they are kept, with their parameters, until the
  // group closes). Any other request, and every kGroupSize-th statement,
  // closes the group first, so nothing a client has read is ever run again.
  int execute(std::string_view sql) override;
  // The statements in the open group, as many in each round trip as the
  // group holds; after one fails, the group is put back as execute() puts
  // it and the batch goes on from the next.
  void execute_batch(std::span<const std::string_view> statements, std::span<int> statuses) override;
  // Typed statements run as execute_batch() runs texts, by their shapes.
  void execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses) override;
  int select_row(std::string_view select_sql, int& entity, std::int64_t& mslink) override;
  int check_entity(int entity) override;
  int has_row(int entity, std::int64_t mslink) override;
  int add_row(int entity, std::int64_t copy_from, std::int64_t& mslink) override;
  int field(int entity, std::int64_t mslink, int column, std::string& value) override;
  int field_names(int entity, std::vector<std::string>& names) override;
  int finish() override;
  int transaction_id(std::string& id) override;
  std::string refusal_reason() const override { return refusal_reason_; }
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
  // A client's statement as it came: a text, whose shape is found in it
  // when it has one, or a typed statement's shape and parameters.
  struct ClientInput {
    std::string_view text;  // empty for a typed statement
    std::optional<PgShapedStatement> shaped;
    bool typed = false;
  };
  static ClientInput text_input(std::string_view sql);
  static bool refused(const ClientInput& input);
  // A client statement as the server runs it: by its prepared shape, with
  // the preparation ahead of it when the shape is new, or unprepared
  // (always, with `as_text`): a text as it stands, a typed statement's
  // shape with its parameters.
  struct ClientStatement {
    std::optional<PgQuery> prepare;
    std::string shape_key;  // the new shape's key, when `prepare` is set
    PgQuery run;
  };
  ClientStatement client_statement(const ClientInput& input, bool as_text);
  void execute_inputs(std::span<const ClientInput> inputs, std::span<int> statuses);
  // Keeps the name of a new shape whose preparation the server took.
  void keep_prepared(const ClientStatement& statement);
  [[nodiscard]] int run_client_statement(std::string_view sql, PgResultHandle& result, bool keep);
  [[nodiscard]] int status_of(const PgBatchResult& batch) const;
  void undo_failed_request();
  // Runs statements [first, ...) in the open group in one round trip, as
  // many as follow one another unrefused and fit the group, each by its
  // prepared shape or, with `as_text`, as its text; sets their statuses up
  // to the first that fails. Returns the index of the statement after the
  // last one given a status.
  [[nodiscard]] std::size_t run_in_group(std::span<const ClientInput> statements, std::span<int> statuses,
                                         std::size_t first, bool as_text);
  [[nodiscard]] int run_as_text(const ClientInput& input);
  // Puts the group back to before the failed statement: rolls back to its
  // savepoint and runs again what succeeded in it.
  [[nodiscard]] int restore_group();
  // Keeps what the group did: releases its savepoint. Returns 0 or the
  // status; a run whose group could not be restored is refused from then on.
  [[nodiscard]] int close_group();

  PgLink link_;
  // Prepared statement names by shape and parameter types.
  std::unordered_map<std::string, std::string> prepared_;
  int statements_named_ = 0;
  bool finished_ = false;
  // The statement group: open while its savepoint exists; the statements
  // that succeeded in it, to run again after one fails.
  bool group_open_ = false;
  std::vector<PgQuery> group_done_;
  // A group that could not be restored lost statements a client was told
  // had succeeded: the transaction is never kept.
  bool lost_statements_ = false;
  // The server's primary message of the last failure (status_of).
  mutable std::string refusal_reason_;
};

}  // namespace vornel::host::database
