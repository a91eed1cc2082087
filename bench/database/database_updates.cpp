// Rate of update statements sent by a client through a real dgnhost to its
// database: one statement per request, waiting for each answer (as the
// joiner's id transfer does); two and eight in one batch request; and
// queued one at a time, their answers taken later (as the joiner sends node
// rows, flips' updates, linear parameters and break keys). On
// SQLite each is answered only after it is committed; on PostgreSQL each
// runs in the run's one transaction (statements in a row share a savepoint),
// committed at the end. Prints statements per
// second against the target of 20,000, and, to tell the database from the
// transport, the rate of the same statements given to the server in-process.
//   database_updates [COUNT] [ROWS] [DATABASE]
// DATABASE: a PostgreSQL URI of an empty database to measure in place of
// an SQLite file (the tables are made in it).
// Client and host hand each request back and forth, so on a machine whose
// cores are busy with other work the figure through dgnhost measures the
// wait for a core; `chrt -f 1 database_updates` measures the code.
// Run from anywhere: dgnhost and dgnhost.rsc are taken from this program's
// directory (build/bin); the files live in a temporary folder.

#include "client/database/database.h"
#include "client/session/session.h"
#include "host/database/database_name.h"
#include "host/database/database_server.h"
#include "host/header_only_design.h"
#include "protocol/request_codes.h"
#include "tools/dbmake/database_builder.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kTarget = 20000.0;

// The i-th statement: two shapes, spread over the table.
std::string statement(long i, long rows) {
  const long mslink = 1 + (i * 7919) % rows;
  char sql[128];
  std::snprintf(sql, sizeof sql,
                (i & 1) != 0 ? "update lines set flip_code=%ld where mslink=%ld;"
                             : "update lines set slope=%ld.25 where mslink=%ld;",
                i, mslink);
  return sql;
}

void report(const char* what, long count, double seconds) {
  const double rate = static_cast<double>(count) / seconds;
  std::printf("%-52s %ld in %.2f s = %.0f per second (target %.0f: %s)\n", what, count, seconds, rate, kTarget,
              rate >= kTarget ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vornel;
  namespace fs = std::filesystem;
  const long count = argc > 1 ? std::atol(argv[1]) : 200000;
  const long rows = argc > 2 ? std::atol(argv[2]) : 100000;
  const std::string postgres = argc > 3 ? argv[3] : "";
  if (!postgres.empty() && !host::database::names_postgres_database(postgres)) {
    std::fprintf(stderr, "database_updates: %s is not a postgresql:// URI\n", postgres.c_str());
    return 2;
  }
  const std::string database = postgres.empty() ? "run.db" : postgres;
  if (count <= 0 || rows <= 0) {
    std::fprintf(stderr, "usage: database_updates [COUNT] [ROWS] [postgresql://...]\n");
    return 2;
  }
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const fs::path dir = fs::temp_directory_path() / ("database_updates_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  setenv("MS_EXE", bin.c_str(), 1);
  unsetenv("MSGKEY");
  unsetenv("TCBKEY");

  dbmake::DatabaseSpec spec;
  dbmake::TableSpec lines{"lines", 17, std::nullopt, {{"flip_code", "integer"}, {"slope", "real"}}, {}};
  for (long i = 1; i <= rows; ++i) lines.rows.push_back({i, {std::int64_t{0}, 0.0}});
  spec.tables.push_back(std::move(lines));
  std::string error;
  if (!dbmake::write_database(spec, database, error) || !host::write_file("run.dgn", host::header_only_design({}))) {
    std::fprintf(stderr, "cannot write the run files: %s\n", error.c_str());
    return 1;
  }

  // The server alone, on a copy of the database.
  if (postgres.empty()) fs::copy_file("run.db", "alone.db");
  {
    host::database::DatabaseServer server;
    int result = server.connect(postgres.empty() ? "alone.db" : postgres);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; result == 0 && i < count; ++i) result = server.execute(statement(i, rows));
    if (result == 0) result = server.finish();
    if (result != 0) {
      std::fprintf(stderr, "in-process statement failed with status %d\n", result);
      return 1;
    }
    report("update statements, server alone:", count,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }

  std::int16_t status = 0, mode = 1;
  char buffer[512];
  std::int32_t length = 0;
  auto send = [&](std::int32_t operation, const std::string& text) {
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    length = static_cast<std::int32_t>(text.size() + 1);
    return client::db_std_request(buffer, &operation, &length, &status);
  };
  int result = client::indfpi(nullptr, "run.dgn", nullptr, nullptr, &mode, nullptr, &status, nullptr);
  if (result == 0) result = client::db_server_attach(&status);
  if (result == 0) result = send(protocol::kConnectDatabase, database);
  // Warm up both sides.
  for (long i = 1; result == 0 && i <= 1000; ++i)
    result = send(protocol::kExecuteStatement, "update lines set flip_code=1 where mslink=1;");

  // `per_request` statements in each request: one by db_std_request, more
  // in a batch.
  auto in_requests = [&](long per_request) {
    std::vector<std::string> batch;
    std::vector<std::int16_t> statuses;
    for (long i = 0; result == 0 && i < count; i += per_request) {
      if (per_request == 1) {
        result = send(protocol::kExecuteStatement, statement(i, rows));
        continue;
      }
      batch.clear();
      for (long j = i; j < i + per_request && j < count; ++j) batch.push_back(statement(j, rows));
      statuses.assign(batch.size(), -1);
      result = client::db_execute_statements(batch, statuses);
    }
  };
  // Handed over one at a time; the failures are taken at the end.
  auto queued = [&]() {
    std::uint64_t number = 0;
    for (long i = 0; result == 0 && i < count; ++i) result = client::db_queue_statement(statement(i, rows), &number);
    if (result == 0 && !client::db_sync_statements().empty()) result = 1;
  };
  auto through_host = [&](long per_request) {
    const auto begin = std::chrono::steady_clock::now();
    if (per_request == 0)
      queued();
    else
      in_requests(per_request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (result != 0) {
      std::fprintf(stderr, "request failed with status %d\n", result);
      return;
    }
    const std::string what = per_request == 0
                                 ? "update statements through dgnhost, queued:"
                                 : "update statements through dgnhost, " + std::to_string(per_request) + " a request:";
    report(what.c_str(), count, seconds);
  };
  // 0: queued.
  for (long per_request : {1L, 2L, 8L, 0L}) through_host(per_request);

  client::db_server_detach(&status);
  client::dedfpi(nullptr);
  fs::current_path(bin);
  fs::remove_all(dir);
  return result == 0 ? 0 : 1;
}
