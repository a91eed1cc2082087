// A statement the run writes to the database, made once from its parts:
// its text, as the run prints it when the database refuses it, and the same
// statement as its shape and typed values, which the host binds. A value is
// never quoted into the SQL the database runs, so a value with a quote in it
// (O'Brien) stays one value, and a number keeps its type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/typed_statement.h"

namespace vornel::joiner::sql {

// A table or column name: in the statement as it stands.
struct Name {
  std::string_view name;
};
// A text value, printed quoted ('O''Brien').
struct Text {
  std::string_view text;
};
struct Integer {
  std::int64_t value;
};
// A number kept to two decimals, as the run has always written them.
struct Hundredths {
  double value;
};
// A number as read from the database (an id of a numeric column), printed
// as it stands: an integer when it is one, else a decimal.
struct Number {
  std::string_view text;
};

using Part = std::variant<Name, Text, Integer, Hundredths, Number>;

class Statement {
 public:
  // `format` is the statement's text with a '%' where each part goes, in
  // order; a '%' without a part, or a part left over, is a fault of the
  // caller and stops the run before anything is sent.
  template <class... Parts>
  Statement(std::string_view format, const Parts&... parts) {
    const Part list[] = {Part(parts)...};
    build(format, list, sizeof...(Parts));
  }

  const std::string& text() const { return text_; }
  const protocol::TypedStatement& typed() const { return typed_; }

 private:
  void build(std::string_view format, const Part* parts, std::size_t count);
  void add(const Part& part);

  std::string text_;
  protocol::TypedStatement typed_;
};

}  // namespace vornel::joiner::sql
