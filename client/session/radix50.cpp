#include "client/session/radix50.h"

#include "protocol/status.h"

namespace vornel::client {

namespace {

// Only upper-case letters have codes; lower case and any other character mark the name invalid and
// count as 0.
int radix50_code(char c, bool& valid) {
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c == '$') return 27;
  if (c == '.') return 28;
  if (c == '?' || c == '_') return 29;
  if (c >= '0' && c <= '9') return c - '0' + 30;
  valid = false;
  return 0;
}

}  // namespace

// Packs the first six characters of the name into two words, three to a word in base 40, and pads
// a shorter name with spaces. A character without a code counts as 0 and sets the conversion
// status.
Radix50Name encode_radix50(std::string_view name) {
  Radix50Name out;
  bool valid = true;
  for (std::size_t word = 0; word < 2; ++word) {
    int value = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t at = 3 * word + i;
      // Example: "AB" gives ((1 * 40) + 2) * 40 + 0 = 1680 in the first word and 0 in the second.
      // The largest value, 39 * 1600 + 39 * 40 + 39 = 63999, fits in 16 bits.
      value = value * 40 + radix50_code(at < name.size() ? name[at] : ' ', valid);
    }
    out.words[word] = static_cast<std::uint16_t>(value);
  }
  // Characters past the sixth are never looked at, so they cannot make the status fail.
  if (!valid) out.status = protocol::kRadix50Conversion;
  return out;
}

}  // namespace vornel::client
