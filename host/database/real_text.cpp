/*
 * Gives a floating-point value the same text whichever database read it: a double is written by
 * to_chars, and a string is parsed first, then written the same way.
 */
#include "host/database/real_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vornel::host::database {

std::string real_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} ? std::string(text.data(), end) : std::string{};
}

std::optional<std::string> real_text(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // strtod needs the zero-terminated copy, and the whole text must be read, so "" or "1.5x" gives
  // nothing.
  if (copy.empty() || end != copy.c_str() + copy.size()) return std::nullopt;
  return real_text(value);
}

}  // namespace vornel::host::database
