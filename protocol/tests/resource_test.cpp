#include "protocol/resource_file.h"
#include "protocol/tcb_variable_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vornel::protocol {
namespace {

TEST(ResourceFileTest, FindsTypedNumberedResourcesAndRejectsDamage) {
  const Resource resources[] = {{kTcbVariableResourceType, 1, {1, 2, 3}},
                                {kTcbVariableResourceType, 2, {4}},
                                {0x41424344, 1, {}}};
  std::vector<std::uint8_t> file = encode_resource_file(resources);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(find_resource(file, kTcbVariableResourceType, 1, data));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(find_resource(file, kTcbVariableResourceType, 2, data));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{4}));
  EXPECT_TRUE(find_resource(file, 0x41424344, 1, data));
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(find_resource(file, kTcbVariableResourceType, 3, data));

  std::vector<std::uint8_t> truncated(file.begin(), file.end() - 2);
  EXPECT_FALSE(find_resource(truncated, kTcbVariableResourceType, 2, data)) << "data beyond the end";
  std::vector<std::uint8_t> foreign = file;
  foreign[0] = 'X';
  EXPECT_FALSE(find_resource(foreign, kTcbVariableResourceType, 1, data));
}

}  // namespace
}  // namespace vornel::protocol
