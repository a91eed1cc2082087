#pragma once
// One libpq connection kept in pipeline mode: a batch of queries goes to
// the server in one round trip and their results come back together. The
// server stops at the first query that fails and skips the rest of the
// batch, which leaves an open transaction aborted until the caller rolls
// back to a savepoint.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::host::database {

struct PgConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgConnectionHandle = std::unique_ptr<PGconn, PgConnectionCloser>;
using PgResultHandle = std::unique_ptr<PGresult, PgResultClearer>;

// Type numbers of the server's built-in types that parameters are given
// or that results are read as.
inline constexpr Oid kPgUnknownType = 0;  // the server infers it, as for a quoted literal
inline constexpr Oid kPgInt8 = 20;
inline constexpr Oid kPgInt4 = 23;
inline constexpr Oid kPgOid = 26;
inline constexpr Oid kPgNumeric = 1700;
inline constexpr Oid kPgFloat4 = 700;
inline constexpr Oid kPgFloat8 = 701;

// A parameter: its text, or nullopt for NULL, and its type.
struct PgParameter {
  std::optional<std::string> text;
  Oid type = kPgUnknownType;
};

struct PgQuery {
  enum class Kind {
    kRun,          // run `text` with the parameters
    kPrepare,      // make `text` the prepared statement `name`
    kRunPrepared,  // run the prepared statement `name` with the parameters
  };
  Kind kind = Kind::kRun;
  std::string text;
  std::string name;
  std::vector<PgParameter> parameters;
};

PgQuery pg_query(std::string text, std::vector<PgParameter> parameters = {});
PgParameter pg_integer(std::int64_t value);
PgParameter pg_text(std::string_view value);

struct PgBatchResult {
  std::vector<PgResultHandle> results;  // one per query, in order (those skipped included)
  std::optional<std::size_t> failed;    // index of the query that failed
  std::string sqlstate;                 // its five-character error code
  std::string message;
  bool connection_lost = false;
  bool ok() const { return !failed && !connection_lost; }
};

class PgLink {
 public:
  // Connects to the server that `conninfo` names, to database `database`
  // when that is not empty (in place of the one conninfo names); on failure
  // returns nullopt and sets `error`.
  static std::optional<PgLink> connect(const std::string& conninfo, std::string& error,
                                       const std::string& database = {});

  // Sends the queries as one batch and reads every result.
  PgBatchResult exchange(std::span<const PgQuery> queries);
  bool usable() const;
  // The open transaction is aborted: it takes nothing but a rollback.
  bool in_failed_transaction() const;

 private:
  static void await_first_result(PGconn* connection);
  explicit PgLink(PgConnectionHandle connection) : connection_(std::move(connection)) {}
  bool send(const PgQuery& query);

  PgConnectionHandle connection_;
};

}  // namespace vornel::host::database
