/*
 * Compiles SQLite statements once per exact text and keeps them. prepare hands back a statement
 * that the cache still owns, which stays valid until trim empties the cache. prepare and
 * only_blanks_and_comments use past_blanks_and_comments to refuse a text that holds more than one
 * statement.
 */
#include "host/database/statement_cache.h"

#include "host/database/database_status.h"

#include <cctype>
#include <climits>

namespace vornel::host::database {

std::size_t past_blanks_and_comments(std::string_view text, std::size_t i, std::string_view skipped) {
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c)) || skipped.find(c) != std::string_view::npos) {
      ++i;
    } else if (text.substr(i, 2) == "--") {
      const std::size_t end = text.find('\n', i);
      // A comment that is never closed runs to the end of the text.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text.substr(i, 2) == "/*") {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

bool only_blanks_and_comments(std::string_view text) { return past_blanks_and_comments(text, 0, ";") == text.size(); }

int StatementCache::prepare(sqlite3* db, std::string_view sql, sqlite3_stmt*& statement) {
  statement = nullptr;
  std::string key(sql);
  if (auto found = statements_.find(key); found != statements_.end()) {
    statement = found->second.get();
    return kDbOk;
  }
  // sqlite3_prepare_v3 takes the length as an int.
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return kDbInvalidStatement;
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int rc =
      sqlite3_prepare_v3(db, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  StatementHandle compiled(raw);
  if (rc != SQLITE_OK) return status_for_sqlite(rc);
  // An empty text compiles to no statement at all.
  if (!compiled) return kDbInvalidStatement;
  const std::size_t used = static_cast<std::size_t>(tail - key.data());
  // Example: "select 1; select 2" leaves " select 2" past the tail, which is not blanks, so it is
  // refused; "select 1; -- done" passes.
  if (!only_blanks_and_comments(std::string_view(key).substr(used))) return kDbInvalidStatement;
  statement = compiled.get();
  statements_.emplace(std::move(key), std::move(compiled));
  return kDbOk;
}

void StatementCache::trim(std::size_t limit) {
  // It is all or nothing: clearing finalizes every statement, so no pointer that prepare gave out
  // may be held across it.
  if (statements_.size() > limit) statements_.clear();
}

}  // namespace vornel::host::database
