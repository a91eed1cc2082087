/*
 * Encodes a TypedStatement as a NUL-ended shape, a 16-bit value count and one tagged payload per
 * value, and decodes it back. The decoder checks every length against the data before reading. The
 * readers share a byte cursor `at` that each one advances past what it consumed. read_typed_batch
 * reads its own count, then calls read_typed_statement repeatedly on the same span.
 */
#include "protocol/typed_statement.h"

#include "protocol/database_requests.h"
#include "protocol/wire.h"

#include <cstring>

namespace vornel::protocol {

namespace {

constexpr char kNullTag = 'N';
constexpr char kIntegerTag = 'I';
constexpr char kDecimalTag = 'D';
constexpr char kTextTag = 'T';

// Writes the text up to its first NUL, then one NUL as the terminator; "ab\0c" goes out as the
// three bytes a, b, NUL.
void append_text(std::vector<std::byte>& out, const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
  // A NUL within the text would end it early on the other side.
  out.insert(out.end(), bytes, bytes + strnlen(text.data(), text.size()));
  out.push_back(std::byte{0});
}

template <class T>
void append_word(std::vector<std::byte>& out, T value) {
  const std::size_t at = out.size();
  // The vector grows first because store writes nothing when the field would pass the end.
  out.resize(at + sizeof(T));
  store(std::span<std::byte>(out), at, value);
}

// Returns the bytes up to the next NUL and moves at one past it; with "ab\0x" and at 0 it gives
// "ab" and leaves at at 3. It returns nullopt when there is no NUL before the end or at is already
// at the end.
std::optional<std::string> read_text(std::span<const std::byte> data, std::size_t& at) {
  if (at >= data.size()) return std::nullopt;
  const char* start = reinterpret_cast<const char*>(data.data() + at);
  const void* end = std::memchr(start, '\0', data.size() - at);
  if (end == nullptr) return std::nullopt;
  std::string text(start, static_cast<const char*>(end));
  at += text.size() + 1;
  return text;
}

}  // namespace

void append_typed_statement(std::vector<std::byte>& out, const TypedStatement& statement) {
  append_text(out, statement.shape);
  append_word(out, static_cast<std::int16_t>(statement.values.size()));
  for (const StatementValue& value : statement.values) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      out.push_back(std::byte{kIntegerTag});
      append_word(out, *integer);
    } else if (const auto* decimal = std::get_if<DecimalText>(&value)) {
      out.push_back(std::byte{kDecimalTag});
      append_text(out, decimal->text);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      out.push_back(std::byte{kTextTag});
      append_text(out, *text);
    } else {
      out.push_back(std::byte{kNullTag});
    }
  }
}

// On failure at has already moved past whatever was read, so a caller cannot resume from it.
std::optional<TypedStatement> read_typed_statement(std::span<const std::byte> data, std::size_t& at) {
  TypedStatement statement;
  auto shape = read_text(data, at);
  if (!shape || at + sizeof(std::int16_t) > data.size()) return std::nullopt;
  statement.shape = std::move(*shape);
  const auto count = load<std::int16_t>(data, at);
  at += sizeof(std::int16_t);
  if (count < 0 || static_cast<std::size_t>(count) > kMaxStatementValues) return std::nullopt;
  for (std::int16_t i = 0; i < count; ++i) {
    // Each value needs at least its tag byte, so a count larger than the values present fails
    // here.
    if (at >= data.size()) return std::nullopt;
    const char tag = static_cast<char>(data[at++]);
    switch (tag) {
      case kNullTag:
        statement.values.emplace_back(std::monostate{});
        break;
      case kIntegerTag:
        if (at + sizeof(std::int64_t) > data.size()) return std::nullopt;
        statement.values.emplace_back(load<std::int64_t>(data, at));
        at += sizeof(std::int64_t);
        break;
      case kDecimalTag:
      case kTextTag: {
        auto text = read_text(data, at);
        if (!text) return std::nullopt;
        if (tag == kDecimalTag)
          statement.values.emplace_back(DecimalText{std::move(*text)});
        else
          statement.values.emplace_back(std::move(*text));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return statement;
}

std::optional<std::vector<TypedStatement>> read_typed_batch(std::span<const std::byte> data) {
  // Size is checked first: under two bytes there is no count, and over kMaxStatementBatchBytes
  // nothing is parsed.
  if (data.size() < sizeof(std::int16_t) || data.size() > kMaxStatementBatchBytes) return std::nullopt;
  const auto count = load<std::int16_t>(data, 0);
  if (count < 0 || static_cast<std::size_t>(count) > kMaxBatchedStatements) return std::nullopt;
  std::vector<TypedStatement> statements;
  std::size_t at = sizeof(std::int16_t);
  // Stops once count statements are read; bytes after them are not examined.
  while (statements.size() < static_cast<std::size_t>(count)) {
    auto statement = read_typed_statement(data, at);
    if (!statement) return std::nullopt;
    statements.push_back(std::move(*statement));
  }
  return statements;
}

}  // namespace vornel::protocol
