/*
 * Runs SQL against either an SQLite file, through the sqlite3 command-line tool, or a PostgreSQL
 * database, through psql, and rewrites both outputs into the same text. TestDatabase creates a
 * uniquely named PostgreSQL database in its constructor when the server URI is set, and drops it
 * in its destructor. Before running dgndb, make replaces the SQLite file or empties the PostgreSQL
 * schema. query and query_database share the same rewriting of whole reals.
 */
#include "testsupport/test_database.h"

#include "testsupport/run_program.h"

#include <unistd.h>
#include <cstdlib>
#include <random>
#include <sstream>

namespace vornel::testing {

namespace {

constexpr const char* kPsql = "/usr/bin/psql";
constexpr const char* kSqlite = "/usr/bin/sqlite3";

bool is_uri(const std::string& name) { return name.starts_with("postgresql://") || name.starts_with("postgres://"); }

// SQLite prints a whole real as "2.0", PostgreSQL as "2".
std::string without_whole_real_zeros(const std::string& rows) {
  std::string out;
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);) {
    std::string fixed;
    bool first = true;
    // A trailing ".0" is cut only from a field whose characters before the dot are all digits or
    // '-', so "2.0" becomes "2" and "-3.0" becomes "-3", while "2.05", "x.0" and ".0" stay as they
    // are.
    auto add = [&](std::string value) {
      const auto dot = value.find('.');
      if (dot != std::string::npos && value.substr(dot) == ".0" && value.find_first_not_of("-0123456789") == dot &&
          dot > 0)
        value.erase(dot);
      fixed += (first ? "" : "|") + value;
      first = false;
    };
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      add(line.substr(start, bar - start));
    // The field after the last bar is added here, or the whole line when it has no bar, so an
    // empty line still gives one empty field; every line, the last included, ends in "\n".
    add(line.substr(start));
    out += fixed + "\n";
  }
  return out;
}

std::string psql(const std::string& uri, const std::string& sql) {
  // -A, -t and -F | print unaligned rows without headers, with '|' between columns, matching
  // sqlite3's default list output; -X skips the user's psqlrc, and ON_ERROR_STOP makes a failing
  // statement stop the run.
  return run_program(kPsql, {"-X", "-q", "-A", "-t", "-F", "|", "-v", "ON_ERROR_STOP=1", "-d", uri, "-c", sql}, "/")
      .output;
}

}  // namespace

std::string test_postgres_server() {
  const char* uri = std::getenv("VORNEL_TEST_PG");
  return uri != nullptr && is_uri(uri) ? uri : "";
}

std::string uri_with_database(const std::string& uri, const std::string& database) {
  const std::size_t authority = uri.find("://") + 3;
  const std::size_t path = uri.find_first_of("/?", authority);
  const std::size_t query = uri.find('?', authority);
  const std::string rest = query == std::string::npos ? "" : uri.substr(query);
  return uri.substr(0, path == std::string::npos ? uri.size() : path) + "/" + database + rest;
}

std::string query_database(const std::string& name, const std::string& sql, const std::filesystem::path& dir) {
  if (is_uri(name)) return without_whole_real_zeros(psql(name, sql));
  return without_whole_real_zeros(run_program(kSqlite, {name, sql}, dir).output);
}

TestDatabase::TestDatabase(DatabaseKind kind, std::filesystem::path dir, std::string file)
    : kind_(kind), dir_(std::move(dir)) {
  if (kind_ == DatabaseKind::kSqlite) {
    name_ = std::move(file);
    return;
  }
  const std::string server = test_postgres_server();
  if (server.empty()) return;
  std::random_device random;
  // The process id plus a random number make clashes unlikely between concurrent test processes
  // and between databases made in one process.
  postgres_database_ = "vt_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000000);
  // Any output from the create statement counts as failure; name_ then stays empty, so available()
  // is false, while the destructor still issues the drop.
  if (!psql(server, "create database " + postgres_database_).empty()) return;
  name_ = uri_with_database(server, postgres_database_);
}

TestDatabase::~TestDatabase() {
  // Connects to the server URI, not name_, because a database cannot be dropped over a connection
  // to itself; "with (force)" ends other sessions on it first.
  if (!postgres_database_.empty())
    psql(test_postgres_server(), "drop database if exists " + postgres_database_ + " with (force)");
}

bool TestDatabase::make(const std::string& description) const {
  if (!available()) return false;
  if (kind_ == DatabaseKind::kSqlite) {
    // The -wal and -shm companions go with the file, so the new database does not pick up a stale
    // journal.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dir_ / (name_ + suffix));
  } else {
    // Recreating the public schema empties the database but keeps it, so name_ stays valid.
    psql(name_, "drop schema public cascade; create schema public");
  }
  write_file(dir_ / "db.txt", description);
  // dgndb reads the description from db.txt in dir_; success is judged by its exit status alone.
  return run_program("dgndb", {"make", "db.txt", name_}, dir_).exit_status == 0;
}

std::string TestDatabase::query(const std::string& sql) const { return query_database(name_, sql, dir_); }

}  // namespace vornel::testing
