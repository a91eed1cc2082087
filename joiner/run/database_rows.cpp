/*
 * Composes SQL text and sends it to the database client through a buffer the reply is copied back
 * into. It also reads single fields, printing the library's error text when a read fails.
 */
#include "joiner/run/database_rows.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "client/database/database.h"
#include "joiner/console_print.h"
#include "joiner/run/host_status.h"
#include "protocol/database_requests.h"

namespace vornel::joiner {

std::string format_statement(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // A null buffer makes vsnprintf only measure the text. That pass consumes args, which is why a
  // copy is taken beforehand for the real write. A negative length, which means an encoding error,
  // yields an empty string.
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  // The size passed is one more than the text because vsnprintf also writes the terminating null
  // into the string's final slot.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string quoted_literal(std::string_view value) {
  std::string quoted;
  for (const char c : value) {
    quoted += c;
    // Each quote is doubled, so O'Brien becomes O''Brien. No surrounding quotes are added.
    if (c == '\'') quoted += '\'';
  }
  return quoted;
}

std::int16_t send_statement(const std::string& statement, std::int32_t operation) {
  // The request copies its reply back into the buffer, which must hold the
  // longest reply, an attached active entity's.
  std::vector<char> buffer(std::max(statement.size() + 1, protocol::kActiveReplyBytes), '\0');
  std::copy(statement.begin(), statement.end(), buffer.begin());
  // The length sent counts the terminating null.
  std::int32_t length = static_cast<std::int32_t>(statement.size() + 1);
  std::int16_t status = 0;
  client::db_std_request(buffer.data(), &operation, &length, &status);
  return status;
}

std::int16_t send_statement(const sql::Statement& statement) {
  std::int16_t status = 0;
  client::db_execute_typed(statement.typed(), &status);
  return status;
}

FieldValue read_field_value(std::int16_t entity, std::int32_t mslink, std::int16_t column) {
  std::array<char, protocol::kFieldValueBytes> text{};
  FieldValue value;
  client::db_getfld(&entity, &mslink, &column, text.data(), &value.status);
  // The buffer is zero-initialised, so assign stops at the first null and a short value is not
  // padded.
  if (value.status == 0) value.text.assign(text.data());
  return value;
}

std::optional<std::string> read_field(std::ostream& out, std::int16_t entity, std::int32_t mslink,
                                      std::int16_t column) {
  FieldValue value = read_field_value(entity, mslink, column);
  if (value.status == 0) return std::move(value.text);
  print(out, "\nError %d in db_getfld\n", value.status);
  print_library_text(out, value.status);
  print(out, "\nFailed to retreive data for entity=%d mslink=%ld - value set to NULL\n", entity,
        static_cast<long>(mslink));
  return std::nullopt;
}

}  // namespace vornel::joiner
