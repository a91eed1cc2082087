// Radix-50 names: the characters outside the plain alphabet, where encoders
// are easy to get wrong, and the round trip of every code.

#include <gtest/gtest.h>

#include <string>

#include "format/radix50.h"

namespace vornel::format {
namespace {

constexpr std::uint16_t r50(int a, int b, int c) { return static_cast<std::uint16_t>((a * 40 + b) * 40 + c); }

TEST(Radix50, EncodesNamesCutOrPaddedToSixCharacters) {
  struct Case {
    const char* name;
    Radix50Words words;
    bool complete;
  } cases[] = {
      {"EU.UOR", {r50(5, 21, 28), r50(21, 15, 18)}, true},
      {"EU.MU", {r50(5, 21, 28), r50(13, 21, 0)}, true},
      {"NDICESXYZ", {r50(14, 4, 9), r50(3, 5, 19)}, true},
      {"", {0, 0}, true},
      // '_' shares the code of '?'.
      {"A$?_09", {r50(1, 27, 29), r50(29, 30, 39)}, true},
      {"_", {r50(29, 0, 0), 0}, true},
      // No code: lower case is not folded, other characters are not
      // blanks; each counts as 0 and the name is marked incomplete.
      {"eu.uor", {r50(0, 0, 28), 0}, false},
      {"c3", {r50(0, 33, 0), 0}, false},
      {"A-B", {r50(1, 0, 2), 0}, false},
      {"A%", {r50(1, 0, 0), 0}, false},
      {"TAB\t", {r50(20, 1, 2), 0}, false},
      {"ABCDEFg", {r50(1, 2, 3), r50(4, 5, 6)}, true},  // cut before the 7th
  };
  for (const Case& c : cases) {
    const Radix50Name encoded = encode_radix50(c.name);
    EXPECT_EQ(encoded.words, c.words) << c.name;
    EXPECT_EQ(encoded.complete, c.complete) << c.name;
  }
}

TEST(Radix50, DecodesEveryCodeBackAndDropsTrailingSpaces) {
  const std::string alphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$.?0123456789";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    for (std::size_t k = 0; k < alphabet.size(); k += 7) {
      const std::string name = {'A', alphabet[i], alphabet[k], alphabet[(i + k) % alphabet.size()], alphabet[i], 'Z'};
      const Radix50Name encoded = encode_radix50(name);
      ASSERT_TRUE(encoded.complete) << name;
      EXPECT_EQ(decode_radix50(encoded.words), name);
    }
  }
  EXPECT_EQ(decode_radix50(encode_radix50("TREE").words), "TREE");
  EXPECT_EQ(decode_radix50(encode_radix50("A_").words), "A?");
  EXPECT_EQ(decode_radix50({0, 0}), "");
  // Above 63,999 a word holds no three codes: the first code wraps.
  EXPECT_EQ(decode_radix50({r50(39, 39, 39), 65535}), "999 8O");
}

}  // namespace
}  // namespace vornel::format
