#include "host/database/postgres_backend.h"

#include "host/database/database_status.h"
#include "host/database/postgres_names.h"
#include "host/database/postgres_statement.h"
#include "host/database/real_text.h"
#include "host/database/statement_cache.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <charconv>

namespace vornel::host::database {

namespace {

// Prepared statements kept; beyond this they are dropped and made afresh.
constexpr std::size_t kPreparedStatements = 256;
constexpr std::int64_t kLargestLinkable = 0xFFFFFFFF;
// How long a statement waits for a row another run holds before it fails
// (status 912) rather than hangs behind a run that never ends.
constexpr const char* kLockTimeout = "set local lock_timeout = '60s'";
// Statements of one group at most: what a failed statement runs again.
constexpr std::size_t kGroupSize = 128;

PgQuery savepoint() { return pg_query("savepoint vornel_request"); }
PgQuery release() { return pg_query("release savepoint vornel_request"); }
PgQuery roll_back() { return pg_query("rollback to savepoint vornel_request"); }
PgQuery group_savepoint() { return pg_query("savepoint vornel_group"); }
PgQuery group_release() { return pg_query("release savepoint vornel_group"); }
PgQuery group_roll_back() { return pg_query("rollback to savepoint vornel_group"); }

std::string value_text(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return {};
  return {PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column))};
}

bool integer_value(const PGresult* result, int row, int column, std::int64_t& value) {
  const std::string text = value_text(result, row, column);
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Statements that would end or split the run's transaction, and texts
// without a statement.
bool refused_client_statement(std::string_view sql) {
  return pg_refused_statement(sql) || only_blanks_and_comments(sql);
}

PgQuery catalog_query(int entity, bool lock) {
  return pg_query(
      std::string("select tablename, nextocc from mscatalog where entitynum=$1") + (lock ? " for update" : ""),
      {pg_integer(entity)});
}

}  // namespace

PostgresBackend::PostgresBackend(PgLink link) : link_(std::move(link)) {}

int PostgresBackend::open(std::string_view uri, const std::string& database,
                          std::unique_ptr<DatabaseBackend>& backend) {
  std::string error;
  auto link = PgLink::connect(std::string(uri), error, database);
  if (!link) return kDbCannotOpen;
  const PgQuery begin[] = {pg_query("begin"), pg_query(kLockTimeout)};
  if (!link->exchange(begin).ok()) return kDbCannotOpen;
  backend = std::make_unique<PostgresBackend>(std::move(*link));
  return kDbOk;
}

int PostgresBackend::status_of(const PgBatchResult& batch) const {
  // The first line, without its severity: "ERROR:  duplicate key value ...".
  std::string_view message = batch.message;
  message = message.substr(0, message.find('\n'));
  if (const auto colon = message.find(":  "); colon != std::string_view::npos && colon < 10)
    message.remove_prefix(colon + 3);
  refusal_reason_ = message.empty() && batch.connection_lost ? "the connection to the server was lost" : message;
  if (batch.connection_lost) return kDbWriteFailed;
  const std::string_view state = batch.sqlstate;
  // Syntax, unknown names, data the statement's types refuse, an empty text.
  if (state.empty() || state.starts_with("42") || state.starts_with("22") || state.starts_with("0A") ||
      state.starts_with("26") || state.starts_with("34"))
    return kDbInvalidStatement;
  return kDbWriteFailed;
}

// The group runs its statements again by their prepared names: it is
// closed before they are dropped.
void PostgresBackend::between_requests() {
  if (prepared_.size() <= kPreparedStatements) return;
  if (close_group() != kDbOk) return;
  const PgQuery drop[] = {pg_query("deallocate all")};
  static_cast<void>(link_.exchange(drop));
  prepared_.clear();
}

int PostgresBackend::guarded(std::vector<PgQuery> queries, std::vector<PgResultHandle>& results, bool keep) {
  const std::size_t count = queries.size();
  queries.insert(queries.begin(), savepoint());
  if (!keep) queries.push_back(roll_back());
  queries.push_back(release());
  PgBatchResult batch = link_.exchange(queries);
  if (!batch.ok()) {
    undo_failed_request();
    return status_of(batch);
  }
  results.clear();
  for (std::size_t i = 1; i <= count; ++i) results.push_back(std::move(batch.results[i]));
  return kDbOk;
}

int PostgresBackend::guarded_one(PgQuery query, PgResultHandle& result, bool keep) {
  std::vector<PgQuery> queries;
  queries.push_back(std::move(query));
  std::vector<PgResultHandle> results;
  if (int status = guarded(std::move(queries), results, keep); status != kDbOk) return status;
  result = std::move(results.front());
  return kDbOk;
}

int PostgresBackend::step(PgQuery query, PgResultHandle& result) {
  const PgQuery queries[] = {std::move(query)};
  PgBatchResult batch = link_.exchange(queries);
  if (!batch.ok()) return status_of(batch);
  result = std::move(batch.results.front());
  return kDbOk;
}

// A statement that failed aborted the transaction up to the request's
// savepoint: rolled back to it, the transaction goes on. One that failed
// without an error (an empty statement) left the savepoint released and
// the transaction as it was: a rollback would name no savepoint and abort
// the whole run's transaction.
void PostgresBackend::undo_failed_request() {
  if (!link_.in_failed_transaction()) return;
  const PgQuery undo[] = {roll_back(), release()};
  static_cast<void>(link_.exchange(undo));
}

PostgresBackend::ClientInput PostgresBackend::text_input(std::string_view sql) { return {sql, pg_shape(sql), false}; }

bool PostgresBackend::refused(const ClientInput& input) {
  return refused_client_statement(input.typed ? std::string_view(input.shaped->shape) : input.text);
}

PostgresBackend::ClientStatement PostgresBackend::client_statement(const ClientInput& input, bool as_text) {
  ClientStatement statement;
  if (input.typed && as_text) {
    statement.run = pg_query(input.shaped->shape, input.shaped->parameters);
    return statement;
  }
  if (as_text || !input.shaped) {
    statement.run = pg_query(std::string(input.text));
    return statement;
  }
  const PgShapedStatement& shaped = *input.shaped;
  statement.run.kind = PgQuery::Kind::kRunPrepared;
  statement.run.parameters = shaped.parameters;
  if (auto found = prepared_.find(shaped.key); found != prepared_.end()) {
    statement.run.name = found->second;
    return statement;
  }
  PgQuery prepare = pg_query(shaped.shape, shaped.parameters);
  prepare.kind = PgQuery::Kind::kPrepare;
  prepare.name = statement.run.name = "vornel_" + std::to_string(++statements_named_);
  statement.prepare = std::move(prepare);
  statement.shape_key = shaped.key;
  return statement;
}

// A prepared statement outlives the savepoint that made it.
void PostgresBackend::keep_prepared(const ClientStatement& statement) {
  if (statement.prepare) prepared_.emplace(statement.shape_key, statement.run.name);
}

// By its shape through a prepared statement; a shape that does not
// prepare, and a text without one, is sent as it stands.
int PostgresBackend::run_client_statement(std::string_view sql, PgResultHandle& result, bool keep) {
  if (refused_client_statement(sql)) return kDbInvalidStatement;
  const ClientInput input = text_input(sql);
  ClientStatement statement = client_statement(input, false);
  if (!statement.prepare) return guarded_one(std::move(statement.run), result, keep);
  std::vector<PgQuery> queries{savepoint(), *statement.prepare, statement.run};
  if (!keep) queries.push_back(roll_back());
  queries.push_back(release());
  PgBatchResult batch = link_.exchange(queries);
  if (!batch.connection_lost && batch.failed != 1) keep_prepared(statement);
  if (batch.ok()) {
    result = std::move(batch.results[2]);
    return kDbOk;
  }
  undo_failed_request();
  if (batch.connection_lost || batch.failed != 1) return status_of(batch);
  return guarded_one(client_statement(input, true).run, result, keep);
}

int PostgresBackend::execute(std::string_view sql) {
  int status = kDbOk;
  execute_batch(std::span(&sql, 1), std::span(&status, 1));
  return status;
}

void PostgresBackend::execute_batch(std::span<const std::string_view> statements, std::span<int> statuses) {
  std::vector<ClientInput> inputs;
  inputs.reserve(statements.size());
  for (std::string_view sql : statements) inputs.push_back(text_input(sql));
  execute_inputs(inputs, statuses);
}

void PostgresBackend::execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses) {
  std::vector<ClientInput> inputs;
  inputs.reserve(statements.size());
  for (const protocol::TypedStatement& statement : statements) inputs.push_back({{}, pg_typed(statement), true});
  execute_inputs(inputs, statuses);
}

void PostgresBackend::execute_inputs(std::span<const ClientInput> inputs, std::span<int> statuses) {
  std::size_t next = 0;
  while (next < inputs.size() && next < statuses.size()) next = run_in_group(inputs, statuses, next, false);
}

int PostgresBackend::run_as_text(const ClientInput& input) {
  int status = kDbOk;
  static_cast<void>(run_in_group(std::span(&input, 1), std::span(&status, 1), 0, true));
  return status;
}

// One round trip: the group's savepoint when it opens (after releasing a
// full one), then for each statement its preparation when its shape is new
// and the statement. The statements before the failed query succeeded, the
// one it belongs to gets its status, and those after it were not run (the
// server skips the rest of a round trip after an error; a text without a
// statement, the one failure without an error, is refused before it is
// sent). A shape the server cannot prepare is sent again as text.
std::size_t PostgresBackend::run_in_group(std::span<const ClientInput> statements, std::span<int> statuses,
                                          std::size_t first, bool as_text) {
  if (lost_statements_) {
    statuses[first] = kDbWriteFailed;
    return first + 1;
  }
  if (refused(statements[first])) {
    statuses[first] = kDbInvalidStatement;
    return first + 1;
  }
  std::size_t end = first + 1;
  while (end < statements.size() && end - first < kGroupSize && !refused(statements[end])) ++end;

  std::vector<PgQuery> queries;
  const bool renew = group_open_ && group_done_.size() + (end - first) > kGroupSize;
  if (renew) queries.push_back(group_release());
  if (!group_open_ || renew) queries.push_back(group_savepoint());
  const std::size_t lead = queries.size();
  struct Planned {
    ClientStatement statement;
    std::size_t run_at = 0;      // the index of its run among the queries
    std::size_t prepare_at = 0;  // of its preparation, when it has one
  };
  std::vector<Planned> planned;
  planned.reserve(end - first);
  for (std::size_t i = first; i < end; ++i) {
    Planned p{client_statement(statements[i], as_text)};
    if (p.statement.prepare) {
      p.prepare_at = queries.size();
      queries.push_back(*p.statement.prepare);
      // A later statement of the same shape runs by this name.
      keep_prepared(p.statement);
    }
    p.run_at = queries.size();
    queries.push_back(p.statement.run);
    planned.push_back(std::move(p));
  }

  PgBatchResult batch = link_.exchange(queries);
  const std::size_t failed = batch.failed.value_or(queries.size());
  // Preparations the server did not take are forgotten.
  for (const Planned& p : planned)
    if (p.statement.prepare && (batch.connection_lost || p.prepare_at >= failed))
      prepared_.erase(p.statement.shape_key);
  if (batch.connection_lost || failed < lead) {
    lost_statements_ = true;
    group_open_ = false;
    group_done_.clear();
    // As one at a time: the first gets the failure, the rest find the run lost.
    statuses[first] = status_of(batch);
    std::fill(statuses.begin() + static_cast<std::ptrdiff_t>(first + 1),
              statuses.begin() + static_cast<std::ptrdiff_t>(end), kDbWriteFailed);
    return end;
  }
  if (renew) group_done_.clear();
  group_open_ = true;
  std::size_t index = first;
  for (Planned& p : planned) {
    if (p.run_at >= failed) break;
    statuses[index++] = kDbOk;
    group_done_.push_back(std::move(p.statement.run));
  }
  if (index == end) return end;

  const Planned& failing = planned[index - first];
  const bool prepare_failed = failing.statement.prepare && failing.prepare_at == failed;
  const int status = status_of(batch);
  if (link_.in_failed_transaction())
    if (int restored = restore_group(); restored != kDbOk) {
      statuses[index] = restored;
      return index + 1;
    }
  statuses[index] = prepare_failed ? run_as_text(statements[index]) : status;
  return index + 1;
}

int PostgresBackend::restore_group() {
  std::vector<PgQuery> queries{group_roll_back()};
  queries.insert(queries.end(), group_done_.begin(), group_done_.end());
  if (link_.exchange(queries).ok()) return kDbOk;
  // A statement that succeeded before failed when run again (what it reads
  // was changed by another run since): the transaction no longer holds what
  // the clients were told, so it is never kept.
  lost_statements_ = true;
  return kDbWriteFailed;
}

int PostgresBackend::close_group() {
  if (lost_statements_) return kDbWriteFailed;
  if (!group_open_) return kDbOk;
  group_open_ = false;
  group_done_.clear();
  const PgQuery queries[] = {group_release()};
  PgBatchResult batch = link_.exchange(queries);
  if (batch.ok()) return kDbOk;
  lost_statements_ = true;
  return status_of(batch);
}

// The select runs in a savepoint that is rolled back: whatever it is, it
// changes nothing.
int PostgresBackend::select_row(std::string_view select_sql, int& entity, std::int64_t& mslink) {
  if (int status = close_group(); status != kDbOk) return status;
  PgResultHandle result;
  if (int status = run_client_statement(select_sql, result, false); status != kDbOk) return status;
  if (std::string_view(PQcmdStatus(result.get())).substr(0, 6) != "SELECT") return kDbInvalidStatement;
  // The mslink column of the result names the table and the row.
  int key_column = -1;
  for (int i = 0; i < PQnfields(result.get()) && key_column < 0; ++i)
    if (strcasecmp(PQfname(result.get(), i), "mslink") == 0 && PQftable(result.get(), i) != InvalidOid) key_column = i;
  if (key_column < 0) return kDbInvalidStatement;
  if (PQntuples(result.get()) == 0) return kDbNoSuchRow;
  std::int64_t found = 0;
  if (!integer_value(result.get(), 0, key_column, found)) return kDbInvalidStatement;
  PgResultHandle names;
  if (int status = guarded_one(pg_query("select entitynum from mscatalog where lower(tablename) = "
                                        "(select relname from pg_class where oid=$1)",
                                        {{std::to_string(PQftable(result.get(), key_column)), kPgOid}}),
                               names);
      status != kDbOk)
    return kDbUnknownEntity;
  std::int64_t number = 0;
  if (PQntuples(names.get()) == 0 || !integer_value(names.get(), 0, 0, number)) return kDbUnknownEntity;
  entity = static_cast<int>(number);
  mslink = found;
  return kDbOk;
}

int PostgresBackend::catalog_row(int entity, CatalogRow& row, bool lock) {
  PgResultHandle result;
  const PgQuery query = catalog_query(entity, lock);
  if ((lock ? step(query, result) : guarded_one(query, result)) != kDbOk) return kDbUnknownEntity;
  if (PQntuples(result.get()) == 0) return kDbUnknownEntity;
  const std::string table = value_text(result.get(), 0, 0);
  if (table.empty()) return kDbUnknownEntity;
  row.table = postgres_identifier(table);
  // A catalog row without a next occurrence starts at 1.
  std::int64_t next = 1;
  row.next_occurrence = PQgetisnull(result.get(), 0, 1) || !integer_value(result.get(), 0, 1, next) ? 1 : next;
  return kDbOk;
}

int PostgresBackend::check_entity(int entity) {
  if (int status = close_group(); status != kDbOk) return status;
  CatalogRow row;
  return catalog_row(entity, row);
}

int PostgresBackend::has_row(int entity, std::int64_t mslink) {
  if (int status = close_group(); status != kDbOk) return status;
  CatalogRow row;
  if (int status = catalog_row(entity, row); status != kDbOk) return status;
  PgResultHandle result;
  if (int status =
          guarded_one(pg_query("select 1 from " + row.table + " where mslink=$1", {pg_integer(mslink)}), result);
      status != kDbOk)
    return status;
  return PQntuples(result.get()) > 0 ? kDbOk : kDbNoSuchRow;
}

// The catalog row stays locked until the transaction ends, so that another
// host adding a row to the same table waits for this one's key.
int PostgresBackend::add_row(int entity, std::int64_t copy_from, std::int64_t& mslink) {
  if (int status = close_group(); status != kDbOk) return status;
  const PgQuery open[] = {savepoint()};
  if (PgBatchResult batch = link_.exchange(open); !batch.ok()) return status_of(batch);
  auto body = [&]() -> int {
    CatalogRow row;
    if (int status = catalog_row(entity, row, true); status != kDbOk) return status;
    PgResultHandle result;
    if (int status = step(pg_query("select max(mslink) from " + row.table), result); status != kDbOk) return status;
    std::int64_t largest = 0;
    if (!PQgetisnull(result.get(), 0, 0) && !integer_value(result.get(), 0, 0, largest)) return kDbInvalidStatement;
    mslink = std::max<std::int64_t>({row.next_occurrence, largest + 1, 1});
    // A linkage carries 32 bits of mslink.
    if (mslink > kLargestLinkable) return kDbWriteFailed;
    if (copy_from == 0) {
      if (int status =
              step(pg_query("insert into " + row.table + " (mslink) values ($1)", {pg_integer(mslink)}), result);
          status != kDbOk)
        return status;
    } else {
      // Every column but mslink is copied; mslink takes the new key.
      if (int status = step(pg_query("select * from " + row.table + " limit 0"), result); status != kDbOk)
        return status;
      std::string columns, values;
      for (int i = 0; i < PQnfields(result.get()); ++i) {
        const char* name = PQfname(result.get(), i);
        const std::string quoted = quote_identifier(name);
        columns += (i > 0 ? "," : "") + quoted;
        values += (i > 0 ? "," : "") + (strcasecmp(name, "mslink") == 0 ? std::string("$1") : quoted);
      }
      if (int status = step(pg_query("insert into " + row.table + " (" + columns + ") select " + values + " from " +
                                         row.table + " where mslink=$2",
                                     {pg_integer(mslink), pg_integer(copy_from)}),
                            result);
          status != kDbOk)
        return status;
      if (std::string_view(PQcmdTuples(result.get())) != "1") return kDbNoSuchRow;
    }
    return step(
        pg_query("update mscatalog set nextocc=$1 where entitynum=$2", {pg_integer(mslink + 1), pg_integer(entity)}),
        result);
  };
  const int status = body();
  std::vector<PgQuery> close;
  if (status != kDbOk) close.push_back(roll_back());
  close.push_back(release());
  if (PgBatchResult batch = link_.exchange(close); !batch.ok() && status == kDbOk) return status_of(batch);
  return status;
}

int PostgresBackend::field(int entity, std::int64_t mslink, int column, std::string& value) {
  if (int status = close_group(); status != kDbOk) return status;
  CatalogRow row;
  if (int status = catalog_row(entity, row); status != kDbOk) return status;
  PgResultHandle result;
  if (int status =
          guarded_one(pg_query("select * from " + row.table + " where mslink=$1", {pg_integer(mslink)}), result);
      status != kDbOk)
    return status;
  if (column < 1 || column > PQnfields(result.get())) return kDbInvalidStatement;
  if (PQntuples(result.get()) == 0) return kDbNoSuchRow;
  value = value_text(result.get(), 0, column - 1);
  // Floating-point columns read as they do from SQLite.
  if (const Oid type = PQftype(result.get(), column - 1); type == kPgFloat4 || type == kPgFloat8) {
    if (std::optional<std::string> text = real_text(value)) value = std::move(*text);
  }
  return kDbOk;
}

int PostgresBackend::field_names(int entity, std::vector<std::string>& names) {
  if (int status = close_group(); status != kDbOk) return status;
  CatalogRow row;
  if (int status = catalog_row(entity, row); status != kDbOk) return status;
  PgResultHandle result;
  if (int status = guarded_one(pg_query("select * from " + row.table + " limit 0"), result); status != kDbOk)
    return status;
  names.clear();
  for (int i = 0; i < PQnfields(result.get()); ++i) names.emplace_back(PQfname(result.get(), i));
  return kDbOk;
}

// The server's id of the transaction, when it has one: a transaction that
// wrote nothing is given none.
int PostgresBackend::transaction_id(std::string& id) {
  if (int status = close_group(); status != kDbOk) return status;
  PgResultHandle result;
  if (int status = guarded_one(pg_query("select pg_current_xact_id_if_assigned()::text"), result); status != kDbOk)
    return status;
  id = PQntuples(result.get()) == 1 ? value_text(result.get(), 0, 0) : std::string();
  return kDbOk;
}

int PostgresBackend::finish() {
  if (finished_) return kDbOk;
  finished_ = true;
  // Nothing is kept of a run that lost statements; the server rolls it
  // back when the connection goes.
  if (int status = close_group(); status != kDbOk) return status;
  const PgQuery queries[] = {pg_query("commit")};
  PgBatchResult batch = link_.exchange(queries);
  if (!batch.ok()) return status_of(batch);
  // A failed transaction is answered with ROLLBACK, not an error.
  const std::string_view tag = PQcmdStatus(batch.results.front().get());
  return tag == "ROLLBACK" ? kDbWriteFailed : kDbOk;
}

}  // namespace vornel::host::database
