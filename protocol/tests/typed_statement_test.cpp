// Statements as shapes and typed values on the wire: every value kind comes
// back as it went, and data that ends early or says what it cannot hold is
// refused, never read past.

#include "protocol/typed_statement.h"
#include "protocol/database_requests.h"
#include "protocol/wire.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace vornel::protocol {
namespace {

// One value of every kind: null, an integer beyond 32 bits, a decimal as text, a text with a quote
// and a semicolon that must come back unchanged, and an empty text, which is still written as one
// NUL.
TypedStatement every_kind() {
  return {
      "insert into t values ($1,$2,$3,$4,$5);",
      {std::monostate{}, std::int64_t{-5000000000}, DecimalText{"12.50"}, std::string("O'Brien; --"), std::string()}};
}

TEST(TypedStatementWire, EveryValueKindComesBackAsItWent) {
  std::vector<std::byte> bytes;
  append_typed_statement(bytes, every_kind());
  append_typed_statement(bytes, TypedStatement{"commit;", {}});
  std::size_t at = 0;
  // Each read resumes where the last one stopped. After the second statement at is exactly at the
  // end, so nothing was over-read or under-read.
  EXPECT_EQ(read_typed_statement(bytes, at), every_kind());
  EXPECT_EQ(read_typed_statement(bytes, at), (TypedStatement{"commit;", {}}));
  EXPECT_EQ(at, bytes.size());
}

TEST(TypedStatementWire, DataThatEndsEarlyOrSaysTooMuchIsRefused) {
  std::vector<std::byte> whole;
  append_typed_statement(whole, every_kind());
  // Every proper prefix of a valid statement, including zero bytes, must be refused.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    std::size_t at = 0;
    EXPECT_FALSE(read_typed_statement(std::span(whole).first(length), at)) << length << " bytes";
  }
  struct Case {
    const char* name;
    std::int16_t count;
    std::byte tag;
  };
  const Case cases[] = {
      {"an unknown tag", 1, std::byte{'X'}},
      {"a negative count", -1, std::byte{'N'}},
      {"more values than a statement carries", static_cast<std::int16_t>(kMaxStatementValues + 1), std::byte{'N'}},
  };
  for (const Case& c : cases) {
    // Traced: the shape x and its NUL sit at bytes 0-1, the 16-bit count at 2-3, and one tag at 4.
    // The two count cases fail before any tag is read.
    std::vector<std::byte> bytes{std::byte{'x'}, std::byte{0}, std::byte{0}, std::byte{0}, c.tag};
    store(std::span<std::byte>(bytes), 2, c.count);
    std::size_t at = 0;
    EXPECT_FALSE(read_typed_statement(bytes, at)) << c.name;
  }
}

TEST(TypedStatementWire, ABatchHoldsExactlyTheStatementsItCounts) {
  std::vector<std::byte> batch(2);
  append_typed_statement(batch, every_kind());
  append_typed_statement(batch, every_kind());
  // Counts 0 and 1 succeed even though more statements follow, because the reader stops at the
  // count. Count 3 fails when the data runs out, and the limit plus one is refused outright.
  for (const std::int16_t count : {std::int16_t{0}, std::int16_t{1}, std::int16_t{2}, std::int16_t{3},
                                   static_cast<std::int16_t>(kMaxBatchedStatements + 1)}) {
    store(std::span<std::byte>(batch), 0, count);
    const auto statements = read_typed_batch(batch);
    if (count <= 2) {
      ASSERT_TRUE(statements) << count;
      EXPECT_EQ(statements->size(), static_cast<std::size_t>(count));
    } else {
      EXPECT_FALSE(statements) << count;
    }
  }
}

}  // namespace
}  // namespace vornel::protocol
