/*
 * Builds a statement's printed text and its typed form side by side. build copies each ordinary
 * format character into both and hands each '%' to add with the next part; add writes a name
 * unchanged into both, while for a value the text gets a literal and the shape a numbered $n
 * placeholder with its typed value. A part count that differs from the '%' count aborts.
 */
#include "joiner/run/sql_statement.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "joiner/run/database_rows.h"

namespace vornel::joiner::sql {

namespace {

// The integer that `text` spells exactly, if it spells one.
std::optional<std::int64_t> exact_integer(std::string_view text) {
  // from_chars takes no leading '+', so it is dropped: "+12" gives 12, "12.5" stops at '.' and
  // gives none.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void Statement::build(std::string_view format, const Part* parts, std::size_t count) {
  std::size_t used = 0;
  for (const char c : format) {
    if (c != '%') {
      text_ += c;
      typed_.shape += c;
      continue;
    }
    // A '%' with no part left aborts before anything is sent.
    if (used == count) std::abort();
    add(parts[used++]);
  }
  if (used != count) std::abort();
}

void Statement::add(const Part& part) {
  if (const auto* name = std::get_if<Name>(&part)) {
    text_ += name->name;
    typed_.shape += name->name;
    return;
  }
  // Placeholders number the values only, names taking none: "UPDATE % SET %=%" with two names and
  // an integer gives "UPDATE t SET c=$1".
  typed_.shape += "$" + std::to_string(typed_.values.size() + 1);
  if (const auto* text = std::get_if<Text>(&part)) {
    text_ += "'" + quoted_literal(text->text) + "'";
    typed_.values.emplace_back(std::string(text->text));
  } else if (const auto* integer = std::get_if<Integer>(&part)) {
    text_ += std::to_string(integer->value);
    typed_.values.emplace_back(integer->value);
  } else if (const auto* hundredths = std::get_if<Hundredths>(&part)) {
    // Text and typed value share one two-decimal string: 3.14159 gives "3.14".
    const std::string written = format_statement("%.2lf", hundredths->value);
    text_ += written;
    typed_.values.emplace_back(protocol::DecimalText{written});
  } else if (const auto* number = std::get_if<Number>(&part)) {
    text_ += number->text;
    if (const auto exact = exact_integer(number->text))
      typed_.values.emplace_back(*exact);
    else
      typed_.values.emplace_back(protocol::DecimalText{std::string(number->text)});
  }
}

}  // namespace vornel::joiner::sql
