// Database rows as the walk reads and updates them: one column of one row,
// and statements composed from the joiner's fixed formats, sent one at a
// time (the updates whose answers the run need not wait for go through
// PendingUpdates). A refused update is printed with its statement and the
// run goes on; it fails at its end (PendingUpdates tallies the refusals).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "joiner/run/sql_statement.h"

namespace vornel::joiner {

// printf into a string of whatever length the values need.
std::string format_statement(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A value as the body of an SQL text literal: each quote doubled, so a
// value such as O'Brien stays one value.
std::string quoted_literal(std::string_view value);

// Sends one statement (request type 3, or `operation`); the database's status.
[[nodiscard]] std::int16_t send_statement(const std::string& statement, std::int32_t operation = 3);
// Sends one statement as its shape and typed values and waits for it; the
// database's status.
[[nodiscard]] std::int16_t send_statement(const sql::Statement& statement);

// Column `column` (from 1) of row `mslink` of the table of `entity`: the
// status of the read and, when it is 0, the value.
struct FieldValue {
  std::int16_t status = 0;
  std::string text;
};
[[nodiscard]] FieldValue read_field_value(std::int16_t entity, std::int32_t mslink, std::int16_t column);

// The same; a failed read prints its three error lines (the value is then
// taken as none) and gives no value.
[[nodiscard]] std::optional<std::string> read_field(std::ostream& out, std::int16_t entity, std::int32_t mslink,
                                                    std::int16_t column);

}  // namespace vornel::joiner
