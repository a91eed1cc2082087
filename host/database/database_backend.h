#pragma once
// What the database server needs of a database: one connection, chosen by
// the database's name (database_name.h), that runs the clients' statements
// and keeps the catalog and feature tables. The server above it keeps the
// attached clients, the active entity and the linkage mode.

#include "protocol/typed_statement.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::host::database {

class DatabaseBackend {
 public:
  virtual ~DatabaseBackend() = default;

  // Runs one statement to its end; a failed one changes nothing.
  [[nodiscard]] virtual int execute(std::string_view sql) = 0;
  // Runs each statement to its end, in order, as execute() would, whatever
  // became of the ones before it: statuses[i] is statements[i]'s status.
  virtual void execute_batch(std::span<const std::string_view> statements, std::span<int> statuses) {
    for (std::size_t i = 0; i < statements.size() && i < statuses.size(); ++i) statuses[i] = execute(statements[i]);
  }
  // Statements as their shapes and typed values, each bound and run to its
  // end as execute_batch() runs a text: statuses[i] is statements[i]'s.
  virtual void execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses) = 0;
  // The entity number and mslink of the row a select statement finds.
  [[nodiscard]] virtual int select_row(std::string_view select_sql, int& entity, std::int64_t& mslink) = 0;
  // 0 when the catalog names a table for the entity.
  [[nodiscard]] virtual int check_entity(int entity) = 0;
  // 0 when the entity's table holds the row.
  [[nodiscard]] virtual int has_row(int entity, std::int64_t mslink) = 0;
  // A new row keyed with the catalog's next occurrence (or past the largest
  // key when the catalog lags behind), a copy of row `copy_from` when that
  // is not 0, and the catalog advanced: both or neither.
  [[nodiscard]] virtual int add_row(int entity, std::int64_t copy_from, std::int64_t& mslink) = 0;
  // Column `column` (from 1) of row `mslink` of the entity's table as text.
  [[nodiscard]] virtual int field(int entity, std::int64_t mslink, int column, std::string& value) = 0;
  [[nodiscard]] virtual int field_names(int entity, std::vector<std::string>& names) = 0;
  // The clients are done: what they changed is kept. Called once, before
  // the backend goes; a backend that goes without it keeps only what each
  // statement kept by itself.
  [[nodiscard]] virtual int finish() = 0;
  // The id of the open transaction that finish() would commit, as the
  // server writes it; empty when the backend keeps each statement by itself
  // or nothing was changed. Settles every pending statement first: a
  // transaction that lost one is refused here.
  [[nodiscard]] virtual int transaction_id(std::string& id) {
    id.clear();
    return 0;
  }
  // The database's own words for the last request it refused, one line.
  [[nodiscard]] virtual std::string refusal_reason() const { return {}; }
  // Called before each request: a chance to drop cached state.
  virtual void between_requests() {}
};

}  // namespace vornel::host::database
