#pragma once
// Radix-50, the packing of names such as cell and TCB variable names: three
// characters in a 16-bit word, w = (c1 * 40 + c2) * 40 + c3, a name of six
// characters in two words. Codes: space 0, A-Z 1-26, '$' 27, '.' 28, '?' and
// '_' 29 (decoded as '?'), 0-9 30-39.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornel::format {

using Radix50Words = std::array<std::uint16_t, 2>;

struct Radix50Name {
  Radix50Words words{};
  // False when a character has no code (lower-case letters too): it counts
  // as 0, so the words name something else and callers must not use them
  // as the name given.
  bool complete = true;
};

// Encodes a name cut or padded with spaces to six characters.
Radix50Name encode_radix50(std::string_view name);
// The six characters of two words, trailing spaces dropped.
std::string decode_radix50(const Radix50Words& words);

}  // namespace vornel::format
