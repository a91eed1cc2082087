/*
 * Checks rdtcbasc's name conversion without an open design file, the status text helpers, and
 * decode_tcb_variables on a resource assembled byte by byte in the test.
 */
#include "client/session/session.h"
#include "client/session/tcb_variable_table.h"
#include "format/radix50.h"
#include "protocol/status.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace vornel::client {
namespace {

// A name with a character Radix-50 has no code for fails before any table
// is looked at; past the sixth character nothing is encoded, so no table
// (nothing is open) is what fails then.
TEST(ReadTcbVariableTest, NameWithoutRadix50CodesIsAConversionError) {
  struct Case {
    const char* name;
    int status;
  } cases[] = {
      {"eu.uor", protocol::kRadix50Conversion},
      {"A-B", protocol::kRadix50Conversion},
      {"EU.UOR-", protocol::kTcbMapping},
  };
  // Nothing is open here, so any name that encodes fails at the table with kTcbMapping; a
  // kRadix50Conversion result therefore shows the encoding check ran first.
  for (const Case& c : cases) {
    std::int16_t status = 0;
    std::int16_t max_words = 16;
    // Sixteen words match max_words 16, so any copy stays inside the buffer.
    std::array<std::int16_t, 16> value{};
    EXPECT_EQ(rdtcbasc(c.name, &max_words, value.data(), &status), c.status) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

TEST(StatusTextTest, MessagesPrefixAndUnknownCodes) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {905, "ERROR (905): Too many vertices"},
      {900, "ERROR (900): Nonexistent request"},
      {1014, "ERROR (1014): Number of poles must be >= the order"},
      {1003, "ERROR (1003): Bad format specifiedr"},
      {948, "ERROR (948): Unable to open design file"},
      {1021, "ERROR (1021): Unknown"},
      {907, "ERROR (907): Unknown"},
      {-1300, "ERROR (-1300): Unknown"},
      {0, ""},
  };
  for (const Case& c : cases) {
    std::int16_t status = static_cast<std::int16_t>(c.code);
    // 80 characters matches kErrorTextBytes.
    char text[80];
    get_error(text, &status);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(StatusTextTest, PrtErrorPrintsTextAndNewline) {
  testing::internal::CaptureStdout();
  std::int16_t status = 905;
  prt_error(&status);
  status = 0;
  // Status 0 has empty text, so this second call prints only a newline, hence the doubled newline.
  prt_error(&status);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR (905): Too many vertices\n\n");
}

TEST(StatusTextTest, SetstatStoresAndReturns) {
  std::int16_t status = 0;
  EXPECT_EQ(setstat(&status, 929), 929);
  EXPECT_EQ(status, 929);
  // With no status word, the code is still returned.
  EXPECT_EQ(setstat(nullptr, 5), 5);
}

// Builds one 20-byte record: the name zero-padded from byte 0, the type at byte 7, and the offset
// and format as native-order 32-bit words at bytes 8 and 12.
std::vector<std::uint8_t> variable_record(const char* name, std::uint8_t type, std::uint32_t offset,
                                          std::uint32_t format) {
  std::vector<std::uint8_t> r(20, 0);
  std::memcpy(r.data(), name, std::strlen(name));
  r[7] = type;
  std::memcpy(r.data() + 8, &offset, 4);
  std::memcpy(r.data() + 12, &format, 4);
  return r;
}

TEST(TcbVariableTableTest, DecodesRecordsAndElementSizes) {
  std::vector<std::uint8_t> resource = {0, 0, 3, 0};
  for (auto record : {variable_record("EU.UOR", 1, 1116, 3 | (1 << 4)),
                      variable_record("GOXUOR", 1, 0x11240, 4 | (1 << 4)),  // low 16 bits kept
                      variable_record("TABLE", 2, 100, 6 | (3 << 4))})
    resource.insert(resource.end(), record.begin(), record.end());
  std::vector<TcbVariableEntry> table;
  ASSERT_TRUE(decode_tcb_variables(resource, table));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].name, format::encode_radix50("EU.UOR").words);
  EXPECT_EQ(table[0].size, 4);
  EXPECT_EQ(table[1].offset, 0x1240);
  EXPECT_EQ(table[1].size, 8);
  EXPECT_EQ(table[2].type, 2);
  // A type-2 entry is still decoded; only rdtcbasc refuses types other than 1.
  EXPECT_EQ(table[2].size, 3 * 118);

  resource[2] = 4;  // claims one record more than it holds
  EXPECT_FALSE(decode_tcb_variables(resource, table));
  // Two bytes are too short to hold the count.
  EXPECT_FALSE(decode_tcb_variables(std::vector<std::uint8_t>{0, 0}, table));
}

}  // namespace
}  // namespace vornel::client
