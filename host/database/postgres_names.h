#pragma once
// Names of tables and columns on PostgreSQL: the clients' statements name
// them unquoted, and the server folds unquoted names to lower case, so the
// catalog's names are looked up the same way.

#include "host/database/sqlite_handles.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace vornel::host::database {

// The name as the server reads it unquoted, quoted.
inline std::string postgres_identifier(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return quote_identifier(lower);
}

}  // namespace vornel::host::database
