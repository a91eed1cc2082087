// A run database for tests, of either kind the host serves: an SQLite file
// in a test's folder, or a database of its own on the PostgreSQL server
// that VORNEL_TEST_PG names (a connection URI), made afresh and dropped at
// the end. Both are made by dgndb from one description and read back as
// the same text, so that one table of expected rows serves both.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace vornel::testing {

enum class DatabaseKind { kSqlite, kPostgres };

inline void PrintTo(DatabaseKind kind, std::ostream* out) {
  *out << (kind == DatabaseKind::kSqlite ? "SQLite" : "PostgreSQL");
}

// The URI of the PostgreSQL server for tests, or "" when none is set.
std::string test_postgres_server();

// `uri` with its database replaced by `database`.
std::string uri_with_database(const std::string& uri, const std::string& database);

class TestDatabase {
 public:
  // `file` names the SQLite file in `dir`; a PostgreSQL database is created
  // here when the server is set.
  TestDatabase(DatabaseKind kind, std::filesystem::path dir, std::string file = "d.db");
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // False for PostgreSQL without a server: the test is to be skipped.
  bool available() const { return !name_.empty(); }
  // What the driver's -DB and dgndb take: the file's name or the URI.
  const std::string& name() const { return name_; }
  // dgndb make; the SQLite file is replaced, the PostgreSQL database emptied first.
  bool make(const std::string& description) const;
  // The rows of `sql`, one line each, '|' between columns, NULL as nothing,
  // whole reals without ".0".
  std::string query(const std::string& sql) const;

 private:
  DatabaseKind kind_;
  std::filesystem::path dir_;
  std::string name_;
  std::string postgres_database_;
};

// The same rows as TestDatabase::query gives, from a URI or an SQLite file
// (relative to `dir`).
std::string query_database(const std::string& name, const std::string& sql, const std::filesystem::path& dir);

}  // namespace vornel::testing
