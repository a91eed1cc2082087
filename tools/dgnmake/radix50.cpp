/*
 * Packs a name of up to six characters into two 16-bit words, three characters per word in base 40
 * over a fixed 40-character alphabet, and unpacks it again.
 */
#include "tools/dgnmake/radix50.h"

namespace vornel::dgnmake {
namespace {

constexpr std::string_view kAlphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$.?0123456789";

int code_of(char c) {
  // Lowercase letters are folded to uppercase, and any character outside the alphabet becomes code
  // 0, the space.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

}  // namespace

std::array<std::uint16_t, 2> radix50_encode(std::string_view name) {
  std::array<std::uint16_t, 2> words{};
  for (std::size_t w = 0; w < 2; ++w) {
    int value = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t i = 3 * w + k;
      // Positions past the end of the name count as space, and characters after the sixth are
      // ignored. "AB" gives (1*40 + 2)*40 + 0 = 1680 and a second word of 0.
      value = value * 40 + (i < name.size() ? code_of(name[i]) : 0);
    }
    words[w] = static_cast<std::uint16_t>(value);
  }
  return words;
}

std::string radix50_decode(const std::array<std::uint16_t, 2>& words) {
  std::string name;
  for (std::uint16_t w : words) {
    const int value = w;
    // Undoes the packing digit by digit: 1680 gives the codes 1, 2, 0, that is "AB ".
    const int codes[] = {value / 1600 % 40, value / 40 % 40, value % 40};
    for (int c : codes) name += kAlphabet[static_cast<std::size_t>(c)];
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace vornel::dgnmake
