/*
 * Turns a client's SQL into what the PostgreSQL link sends. pg_shape puts $1, $2, ... where
 * parameterize() took out each literal and gives each a type, and pg_typed types the values of a
 * statement that is already shaped. Both key the result by shape and types, and
 * pg_refused_statement judges by the first word only.
 */
#include "host/database/postgres_statement.h"

#include "host/database/literal_parameters.h"
#include "host/database/statement_cache.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vornel::host::database {

namespace {

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// An integer gets int4 or int8 by its range, a decimal keeps the literal's own text as numeric so
// that no digit is lost to a double, and anything else is a text of unknown type.
PgParameter parameter_for(const LiteralValue& value, const std::string& text) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return pg_integer(*integer);
  if (std::holds_alternative<double>(value)) return {text, kPgNumeric};
  return pg_text(text);
}

// The first word of the statement, lower case, past blanks, comments and
// opening parentheses.
std::string first_word(std::string_view sql) {
  std::size_t i = past_blanks_and_comments(sql, 0, "(;");
  std::string word;
  while (i < sql.size() && word_char(sql[i]))
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i++])));
  return word;
}

}  // namespace

std::optional<PgShapedStatement> pg_shape(std::string_view sql) {
  auto shaped = parameterize(sql);
  if (!shaped) return std::nullopt;
  PgShapedStatement out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < shaped->marks.size(); ++i) {
    const std::size_t mark = shaped->marks[i];
    // A letter, underscore or dollar sign right before the literal glues it to a word, as in E'a',
    // so the text is sent as it stands; a digit there does not stop it.
    if (mark > 0 && word_char(shaped->shape[mark - 1]) &&
        !std::isdigit(static_cast<unsigned char>(shaped->shape[mark - 1])))
      return std::nullopt;
    out.shape.append(shaped->shape, copied, mark - copied);
    out.shape += "$" + std::to_string(i + 1);
    copied = mark + 1;
    out.parameters.push_back(parameter_for(shaped->values[i], shaped->texts[i]));
  }
  out.shape.append(shaped->shape, copied);
  out.key = out.shape;
  // Example: one integer 5 adds a 0x1f byte and 23 (int4) to the shape, while 3000000000 would add
  // 20, so the two never share a prepared statement.
  for (const PgParameter& parameter : out.parameters) out.key += "\x1f" + std::to_string(parameter.type);
  return out;
}

PgShapedStatement pg_typed(const protocol::TypedStatement& statement) {
  PgShapedStatement out;
  out.shape = statement.shape;
  for (const protocol::StatementValue& value : statement.values) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
      out.parameters.push_back(pg_integer(*integer));
    else if (const auto* decimal = std::get_if<protocol::DecimalText>(&value))
      out.parameters.push_back({decimal->text, kPgNumeric});
    else if (const auto* text = std::get_if<std::string>(&value))
      out.parameters.push_back(pg_text(*text));
    else
      out.parameters.push_back({std::nullopt, kPgUnknownType});
  }
  out.key = out.shape;
  for (const PgParameter& parameter : out.parameters) out.key += "\x1f" + std::to_string(parameter.type);
  return out;
}

bool pg_refused_statement(std::string_view sql) {
  static constexpr std::array<std::string_view, 13> kRefused{
      "begin",   "start",   "commit",  "end",        "rollback", "abort",     "savepoint",
      "release", "prepare", "discard", "deallocate", "copy",     "checkpoint"};
  // Blanks, comments, opening parentheses and semicolons are skipped first, so "(BEGIN" reads as
  // begin.
  const std::string word = first_word(sql);
  return std::find(kRefused.begin(), kRefused.end(), word) != kRefused.end();
}

}  // namespace vornel::host::database
