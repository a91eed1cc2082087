#pragma once
// A statement carried as its shape and typed values rather than as one SQL
// text: the shape is the SQL with $1, $2, ... where the values go, and each
// value keeps its type to the database, which binds it. No value is ever
// quoted into SQL or read back out of it.
//
// On the wire (operations 102 and 103 of the database request) a statement
// is its shape ended by a NUL, the value count (16 bits), then each value:
// a tag byte and its payload - 'N' null (none), 'I' an integer (64 bits),
// 'D' a decimal number as written ("12.50", NUL-ended), 'T' a text
// (NUL-ended; a text cannot hold a NUL).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vornel::protocol {

// A decimal number as its text, so that the database takes the number the
// text says (numeric on a server that has it, the nearest double else).
struct DecimalText {
  std::string text;
  friend bool operator==(const DecimalText&, const DecimalText&) = default;
};

using StatementValue = std::variant<std::monostate, std::int64_t, DecimalText, std::string>;

struct TypedStatement {
  std::string shape;
  std::vector<StatementValue> values;
  friend bool operator==(const TypedStatement&, const TypedStatement&) = default;
};

// The most values one statement carries.
inline constexpr std::size_t kMaxStatementValues = 1000;

// Appends the statement's wire form to `out`.
void append_typed_statement(std::vector<std::byte>& out, const TypedStatement& statement);
// Reads one statement at `at`, moving `at` past it; nullopt when the data
// ends within it, a tag is unknown, or a text contains no NUL before the end.
std::optional<TypedStatement> read_typed_statement(std::span<const std::byte> data, std::size_t& at);

// Operation 103: the count (16 bits), then that many statements, in no more
// than kMaxStatementBatchBytes. nullopt when the data holds fewer or more
// statements than it says, or more than a batch may.
std::optional<std::vector<TypedStatement>> read_typed_batch(std::span<const std::byte> data);

}  // namespace vornel::protocol
