/*
 * Helpers the SQLite code uses to name the file to open, quote identifiers and read column text.
 */
#include "host/database/sqlite_handles.h"

namespace vornel::host::database {

std::string sqlite_file_name(std::string_view path) {
  if (path.starts_with("file:")) return "./" + std::string(path);
  return std::string(path);
}

std::string quote_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    // Example: a"b becomes "a""b", with the outer quotes added around it.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string column_text(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  // The length comes from sqlite3_column_bytes after the text call, so zero bytes inside the value
  // stay.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace vornel::host::database
