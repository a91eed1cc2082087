#include "format/radix50.h"

namespace vornel::format {
namespace {

// The character each code decodes to.
constexpr std::string_view kAlphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$.?0123456789";

// The code of `c`, or -1 when it has none.
int code_of(char c) {
  if (c == '_') return 29;
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

Radix50Name encode_radix50(std::string_view name) {
  Radix50Name out;
  for (std::size_t word = 0; word < out.words.size(); ++word) {
    int value = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t at = 3 * word + i;
      int code = at < name.size() ? code_of(name[at]) : 0;
      if (code < 0) {
        out.complete = false;
        code = 0;
      }
      value = value * 40 + code;
    }
    out.words[word] = static_cast<std::uint16_t>(value);
  }
  return out;
}

std::string decode_radix50(const Radix50Words& words) {
  std::string name;
  for (const std::uint16_t word : words) {
    // Words above 63,999 hold no three codes; their first code wraps.
    for (const int code : {word / 1600 % 40, word / 40 % 40, word % 40})
      name += kAlphabet[static_cast<std::size_t>(code)];
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace vornel::format
