/*
 * Checks the comma-separated fields of an option's value against a table that gives, for each
 * option, the name and kind of each field. check_number_fields finds the option in kOptionFields,
 * splits the value with SplitList and walks the fields and the table side by side. A whole or real
 * field that does not read as its kind, or reads as infinite or NaN, refuses the value at the
 * first such field. A positive field not above 0, a field past the table's count, and a field that
 * looks like the tail of a decimal comma only add warnings.
 */
#include "joiner/number_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "joiner/value_lists.h"

namespace vornel::joiner {

namespace {

enum class Kind {
  kAny,       // not a number, or read by a syntax of its own
  kInteger,   // a whole number
  kReal,      // any finite number
  kPositive,  // a finite number; one not above 0 is replaced by the default
};

struct Field {
  std::string_view name;
  Kind kind = Kind::kAny;
  // Used here only in the warning text; %g prints it, so 5 appears as "5".
  double default_value = 0;  // for kPositive: what replaces a value not above 0
};

// Thirteen slots fit -label, the longest entry; count says how many are filled, and the unfilled
// slots stay default kAny entries with empty names.
struct OptionFields {
  std::string_view option;
  std::array<Field, 13> fields;
  int count;
};

constexpr Field any(std::string_view name) { return {name, Kind::kAny}; }
constexpr Field whole(std::string_view name) { return {name, Kind::kInteger}; }
constexpr Field real(std::string_view name) { return {name, Kind::kReal}; }
constexpr Field positive(std::string_view name, double used) { return {name, Kind::kPositive, used}; }

template <class... F>
constexpr OptionFields fields_of(std::string_view option, F... fields) {
  // The count comes from the argument pack, so an entry with more than 13 fields does not compile.
  return {option, {fields...}, static_cast<int>(sizeof...(F))};
}

// As the option reference names the fields. The digit lists of -L, -S and
// -zc build their numbers from the digits alone and are not checked here.
constexpr std::array kOptionFields = {
    fields_of("-V", whole("N")),
    fields_of("-a", real("ANGLE")),
    fields_of("-SH", whole("TYPE"), whole("LEVEL"), any("A"), any("B"), real("SIZE")),
    fields_of("-AR", whole("N")),
    fields_of("-NV", any("TABLE"), any("COLUMN"), whole("LEVEL"), positive("SIZE", 5)),
    fields_of("-D", whole("LEVEL"), positive("SIZE", 1)),
    fields_of("-M", whole("LEVEL"), positive("SIZE", 1)),
    fields_of("-J", whole("LEVEL"), positive("SIZE", 1)),
    fields_of("-Pfdups", whole("LEVEL"), positive("SIZE", 1)),
    fields_of("-O", real("DIST")),
    fields_of("-OA", real("DIST")),
    fields_of("-OF", positive("DIST", 1), whole("LEVEL"), positive("SIZE", 1)),
    fields_of("-Z", whole("LEVEL")),
    fields_of("-W", real("DIST"), real("LENGTH"), real("ANGLE"), whole("LEVEL"), positive("SIZE", 1)),
    fields_of("-WR", whole("PIXEL")),
    fields_of("-sa", real("TOL")),
    fields_of("-sb", real("TOL")),
    fields_of("-sc", real("TOL")),
    fields_of("-B", whole("N"), real("MINPCT"), real("MAXPCT"), real("LIMIT"), real("MINLEN")),
    fields_of("-BC", whole("N"), real("MINPCT"), real("MAXPCT"), real("LIMIT"), real("MINLEN")),
    fields_of("-fDbValue", any("TABLE"), any("COLUMN"), any("OP"), whole("VALUE"), whole("RESET")),
    fields_of("-PN", whole("LEVEL"), any("TABLE"), any("IDCOL"), any("CNTCOL"), any("XCOL"), any("YCOL")),
    fields_of("-PNU", whole("LEVEL"), any("TABLE"), any("IDCOL"), any("CNTCOL"), any("XCOL"), any("YCOL")),
    fields_of("-label", any("TABLE"), any("COLUMN"), whole("LEVEL"), real("SIZE"), whole("FONT"), whole("JUST"),
              whole("COLOR"), whole("WEIGHT"), real("ANGLE"), real("DIST"), real("SPACE"), real("XOFF"), real("YOFF")),
    fields_of("-m", whole("N")),
    fields_of("-d", whole("N")),
    fields_of("-Q", whole("N")),
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// One optional sign, then at least one digit; "", "+" and "-" are not whole, and there is no range
// limit, so a long digit run passes.
bool is_whole(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number the whole text spells, if it spells one (it may be infinite).
std::optional<double> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // strtod needs a zero-terminated string, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Any character left after the number refuses the text, so "1.5x" is not a number; strtod also
  // accepts "inf" and "nan", which the finite test then refuses.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

std::string format_default(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", value);
  return text.data();
}

std::string named(std::string_view option, std::string_view value) {
  return std::string(option) + " " + std::string(value);
}

// A value like "0,05" where one number was meant: digits, a comma, digits.
std::string decimal_comma_hint(std::string_view before, std::string_view field) {
  // A sign is allowed before the comma but not after it; with before "0" and field "05" this gives
  // "; if 0,05 is one number, write it with a point: 0.05".
  if (!is_whole(before) || field.empty() ||
      !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return "; if " + std::string(before) + "," + std::string(field) +
         " is one number, write it with a point: " + std::string(before) + "." + std::string(field);
}

}  // namespace

NumberFieldCheck check_number_fields(std::string_view option, std::string_view value) {
  NumberFieldCheck check;
  const auto found = std::find_if(kOptionFields.begin(), kOptionFields.end(),
                                  [&](const OptionFields& o) { return o.option == option; });
  // An option with no entry, or an empty value, comes back with no refusal and no warnings.
  if (found == kOptionFields.end() || value.empty()) return check;
  const SplitList list(value);
  // Fields are numbered from 1 as the table is, and only those present in both the value and the
  // table are checked here.
  for (int i = 1; i <= std::min(list.count(), found->count); ++i) {
    const Field& field = found->fields[static_cast<std::size_t>(i - 1)];
    const std::string_view text = trimmed(list.field(i));
    // A blank field, or one of kind kAny, goes unchecked.
    if (field.kind == Kind::kAny || text.empty()) continue;
    // The quote shows the field as given, blanks included, while the checks use the trimmed text.
    const std::string quoted = "'" + std::string(list.field(i)) + "'";
    // Whole fields are checked by their characters alone, so "1.0" and "1e3" are refused.
    if (field.kind == Kind::kInteger) {
      if (!is_whole(text)) {
        check.refusal = std::string(option) + ": " + std::string(field.name) + " " + quoted + " is not a whole number";
        return check;
      }
    } else if (const std::optional<double> read = number(text); !read) {
      check.refusal = std::string(option) + ": " + std::string(field.name) + " " + quoted + " is not a number";
      return check;
    } else if (!std::isfinite(*read)) {
      check.refusal = std::string(option) + ": " + std::string(field.name) + " " + quoted + " is not a finite number";
      return check;
    } else if (field.kind == Kind::kPositive && *read <= 0) {
      check.warnings.push_back(named(option, value) + ": " + std::string(field.name) + " " + quoted +
                               " is not above 0: " + format_default(field.default_value) + " is used in its place");
    }
    // Runs only for number fields from the second on; for -D "1,05" the SIZE field "05" follows
    // the whole "1", so the warning suggests 1.05, while "0.5" is skipped because a point follows
    // the 0.
    if (i > 1 && text.size() > 1 && text.front() == '0' && text[1] != '.')
      if (std::string hint = decimal_comma_hint(trimmed(list.field(i - 1)), text); !hint.empty())
        check.warnings.push_back(named(option, value) + ": " + std::string(field.name) + " " + quoted +
                                 " begins with 0" + hint);
  }
  // Each field past the table's count draws its own warning; only the first of them can carry the
  // decimal-comma hint, judged against the last field the option uses.
  for (int i = found->count + 1; i <= list.count(); ++i) {
    // Every entry in the table has at least one field, so count - 1 is never negative.
    const std::string_view last = found->fields[static_cast<std::size_t>(found->count - 1)].name;
    check.warnings.push_back(
        named(option, value) + ": the field '" + std::string(list.field(i)) + "' after " + std::string(last) +
        " is not used" +
        (i == found->count + 1 ? decimal_comma_hint(trimmed(list.field(i - 1)), list.field(i)) : std::string()));
  }
  return check;
}

}  // namespace vornel::joiner
