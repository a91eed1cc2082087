#include "host/database/postgres_link.h"

#include <sched.h>

#include <chrono>

namespace vornel::host::database {

PgQuery pg_query(std::string text, std::vector<PgParameter> parameters) {
  PgQuery query;
  query.text = std::move(text);
  query.parameters = std::move(parameters);
  return query;
}

PgParameter pg_integer(std::int64_t value) {
  const bool small = value >= INT32_MIN && value <= INT32_MAX;
  return {std::to_string(value), small ? kPgInt4 : kPgInt8};
}

PgParameter pg_text(std::string_view value) { return {std::string(value), kPgUnknownType}; }

std::optional<PgLink> PgLink::connect(const std::string& conninfo, std::string& error, const std::string& database) {
  // The first dbname is expanded as a connection string; a second one is a
  // plain database name that overrides the first's.
  const char* keys[] = {"dbname", database.empty() ? nullptr : "dbname", nullptr};
  const char* values[] = {conninfo.c_str(), database.c_str(), nullptr};
  PgConnectionHandle connection(PQconnectdbParams(keys, values, 1));
  if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
    error = connection ? PQerrorMessage(connection.get()) : "out of memory";
    return std::nullopt;
  }
  if (PQenterPipelineMode(connection.get()) != 1) {
    error = PQerrorMessage(connection.get());
    return std::nullopt;
  }
  return PgLink(std::move(connection));
}

bool PgLink::usable() const { return connection_ && PQstatus(connection_.get()) == CONNECTION_OK; }

bool PgLink::in_failed_transaction() const {
  return usable() && PQtransactionStatus(connection_.get()) == PQTRANS_INERROR;
}

bool PgLink::send(const PgQuery& query) {
  PGconn* connection = connection_.get();
  if (query.kind == PgQuery::Kind::kPrepare) {
    std::vector<Oid> types;
    for (const PgParameter& parameter : query.parameters) types.push_back(parameter.type);
    return PQsendPrepare(connection, query.name.c_str(), query.text.c_str(), static_cast<int>(types.size()),
                         types.data()) == 1;
  }
  std::vector<Oid> types;
  std::vector<const char*> values;
  for (const PgParameter& parameter : query.parameters) {
    types.push_back(parameter.type);
    values.push_back(parameter.text ? parameter.text->c_str() : nullptr);
  }
  const int count = static_cast<int>(values.size());
  if (query.kind == PgQuery::Kind::kRunPrepared)
    return PQsendQueryPrepared(connection, query.name.c_str(), count, values.data(), nullptr, nullptr, 0) == 1;
  return PQsendQueryParams(connection, query.text.c_str(), count, types.data(), values.data(), nullptr, nullptr, 0) ==
         1;
}

// A request's round trip to a server on the same machine takes tens of
// microseconds; a process that sleeps for it pays as much again to be woken
// on an idle machine. So the reply is awaited awake for a short while first;
// a slower one (a lock wait, a long statement) is then slept for as before.
void PgLink::await_first_result(PGconn* connection) {
  constexpr auto kAwakeFor = std::chrono::microseconds(200);
  const auto until = std::chrono::steady_clock::now() + kAwakeFor;
  do {
    if (PQconsumeInput(connection) != 1 || PQisBusy(connection) == 0) return;
    sched_yield();
  } while (std::chrono::steady_clock::now() < until);
}

PgBatchResult PgLink::exchange(std::span<const PgQuery> queries) {
  PgBatchResult batch;
  auto lost = [&]() {
    batch.connection_lost = true;
    if (batch.message.empty() && connection_) batch.message = PQerrorMessage(connection_.get());
    return std::move(batch);
  };
  if (!usable()) return lost();
  PGconn* connection = connection_.get();
  for (const PgQuery& query : queries)
    if (!send(query)) return lost();
  if (PQpipelineSync(connection) != 1) return lost();
  await_first_result(connection);
  for (std::size_t i = 0; i < queries.size(); ++i) {
    // Each query's result is followed by a null.
    PgResultHandle kept;
    while (PGresult* result = PQgetResult(connection)) {
      if (kept)
        PQclear(result);
      else
        kept.reset(result);
    }
    if (!kept || PQstatus(connection) != CONNECTION_OK) return lost();
    const ExecStatusType status = PQresultStatus(kept.get());
    const bool failed = status == PGRES_FATAL_ERROR || status == PGRES_EMPTY_QUERY || status == PGRES_BAD_RESPONSE;
    if (failed && !batch.failed) {
      batch.failed = i;
      const char* state = PQresultErrorField(kept.get(), PG_DIAG_SQLSTATE);
      batch.sqlstate = state != nullptr ? state : "";
      batch.message = PQresultErrorMessage(kept.get());
    }
    batch.results.push_back(std::move(kept));
  }
  PgResultHandle sync(PQgetResult(connection));
  if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) return lost();
  return batch;
}

}  // namespace vornel::host::database
