/*
 * Tests the resource file and TCB variable record formats. A file encoded from typed, numbered
 * resources must give back each one's data by type and number and must refuse damaged files. TCB
 * variable records must survive an encode/decode round trip.
 */
#include "protocol/resource_file.h"
#include "protocol/tcb_variable_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vornel::protocol {
namespace {

TEST(ResourceFileTest, FindsTypedNumberedResourcesAndRejectsDamage) {
  const Resource resources[] = {
      {kTcbVariableResourceType, 1, {1, 2, 3}}, {kTcbVariableResourceType, 2, {4}}, {0x41424344, 1, {}}};
  std::vector<std::uint8_t> file = encode_resource_file(resources);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(find_resource(file, kTcbVariableResourceType, 1, data));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(find_resource(file, kTcbVariableResourceType, 2, data));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{4}));
  EXPECT_TRUE(find_resource(file, 0x41424344, 1, data));
  EXPECT_TRUE(data.empty());
  // Number 3 of that type was never encoded, so the lookup fails rather than matching by type
  // alone.
  EXPECT_FALSE(find_resource(file, kTcbVariableResourceType, 3, data));

  // Cutting two bytes leaves the last resource's data running past the end, so it is refused.
  std::vector<std::uint8_t> truncated(file.begin(), file.end() - 2);
  EXPECT_FALSE(find_resource(truncated, kTcbVariableResourceType, 2, data)) << "data beyond the end";
  std::vector<std::uint8_t> foreign = file;
  // Changing the first byte makes the file unrecognised, so even the first resource is not found.
  foreign[0] = 'X';
  EXPECT_FALSE(find_resource(foreign, kTcbVariableResourceType, 1, data));
}

TEST(TcbVariableRecordTest, DecodesWhatTheHostEncodes) {
  const TcbVariableRecord records[] = {
      {"GRAFIC", kTcbVariableReadable, 1336, format_word(kElementSize2, 1)},
      {"GOXUOR", kTcbVariableReadable, 0x11240, format_word(kElementSize8, 3)},
      {"EU.MU", 2, 1112, format_word(kElementSize4, 1)},
  };
  const std::vector<std::uint8_t> resource = encode_tcb_variables(records);
  // Traced: 4 bytes come ahead of the records, then 20 bytes for each record, so 4 + 60 = 64 bytes
  // for three.
  ASSERT_EQ(resource.size(), 4u + 20u * 3u);
  std::vector<TcbVariableRecord> decoded;
  ASSERT_TRUE(decode_tcb_variables(resource, decoded));
  ASSERT_EQ(decoded.size(), 3u);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_EQ(decoded[i].name, records[i].name);
    EXPECT_EQ(decoded[i].type, records[i].type);
    EXPECT_EQ(decoded[i].offset, records[i].offset);
    EXPECT_EQ(decoded[i].format, records[i].format);
  }
  // The second record's format word says three elements of eight bytes, 3 × 8 = 24 bytes.
  EXPECT_EQ(element_size(decoded[1].format) * element_count(decoded[1].format), 24u);

  const std::vector<std::uint8_t> short_by_one(resource.begin(), resource.end() - 1);
  EXPECT_FALSE(decode_tcb_variables(short_by_one, decoded)) << "the last record is cut";
}

TEST(TcbVariableRecordTest, ANameLongerThanSixCharactersIsCut) {
  const TcbVariableRecord records[] = {{"TOOLONGNAME", kTcbVariableReadable, 8, format_word(kElementSize1, 1)}};
  std::vector<TcbVariableRecord> decoded;
  ASSERT_TRUE(decode_tcb_variables(encode_tcb_variables(records), decoded));
  ASSERT_EQ(decoded.size(), 1u);
  // A name field holds six characters; the encoder cuts a longer name rather than failing.
  EXPECT_EQ(decoded[0].name, "TOOLON");
  EXPECT_EQ(decoded[0].type, kTcbVariableReadable);
}

}  // namespace
}  // namespace vornel::protocol
