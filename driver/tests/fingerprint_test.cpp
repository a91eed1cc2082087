// The design file's fingerprint: XXH64 as published (its reference values),
// any change of a byte or of the length changes it, and the program prints it
// for a file or says why not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/fingerprint/xxh64.h"
#include "testsupport/run_program.h"

namespace {

using vornel::driver::xxh64;
using vornel::testing::run_program;

std::uint64_t hash_of(std::string_view text) {
  return xxh64({reinterpret_cast<const std::byte*>(text.data()), text.size()});
}

TEST(Fingerprint, GivesTheReferenceValues) {
  EXPECT_EQ(hash_of(""), 0xEF46DB3751D8E999ULL);
  EXPECT_EQ(hash_of("a"), 0xD24EC4F1A98C6E5BULL);
  EXPECT_EQ(hash_of("abc"), 0x44BC2CF5AD770999ULL);
  EXPECT_EQ(hash_of("Nobody inspects the spammish repetition"), 0xFBCEA83C8A378BF1ULL);
}

// Every length from 0 to past two stripes, so that each way through the
// tail (words, a half word, single bytes) and the stripes is taken.
TEST(Fingerprint, ChangesWithAnyByteAndWithTheLength) {
  std::string bytes(80, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const std::string_view whole(bytes.data(), length);
    const std::uint64_t before = hash_of(whole);
    if (length > 0) {
      EXPECT_NE(hash_of(whole.substr(0, length - 1)), before) << length;
    }
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed(whole);
      changed[at] = static_cast<char>(changed[at] ^ 0x10);
      EXPECT_NE(hash_of(changed), before) << "length " << length << ", byte " << at;
    }
  }
  // Zeros of different lengths (a file grown by zero fill) differ too.
  EXPECT_NE(hash_of(std::string(512, '\0')), hash_of(std::string(1024, '\0')));
}

TEST(Fingerprint, TheProgramPrintsItOrSaysWhyNot) {
  vornel::testing::TempDir dir;
  vornel::testing::write_file(dir / "d.dgn", "abc");
  const auto printed = run_program("file_fingerprint", {"d.dgn"}, dir.path());
  EXPECT_EQ(printed.exit_status, 0);
  EXPECT_EQ(printed.output, "xxh64:44bc2cf5ad770999\n");
  vornel::testing::write_file(dir / "empty.dgn", "");
  EXPECT_EQ(run_program("file_fingerprint", {"empty.dgn"}, dir.path()).output, "xxh64:ef46db3751d8e999\n");

  const auto missing = run_program("file_fingerprint", {"none.dgn"}, dir.path());
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.output, "file_fingerprint: none.dgn: No such file or directory\n");
  EXPECT_EQ(run_program("file_fingerprint", {"."}, dir.path()).exit_status, 1);
}

}  // namespace
