// Number lists of the selection options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extractors/common/number_list.h"

namespace vornel::extract {
namespace {

std::vector<int> listed(const std::string& list, int low, int high) {
  std::vector<int> values;
  for_each_listed(list, low, high, [&](int v) { values.push_back(v); });
  return values;
}

TEST(NumberList, ReadsNumbersAndRangesInEitherOrderWithinLimits) {
  struct Case {
    const char* list;
    std::vector<int> expected;
  } const cases[] = {
      {"1-5,7", {1, 2, 3, 4, 5, 7}},
      {"9-7", {7, 8, 9}},
      {"60-99", {60, 61, 62, 63}},
      {"0,64,3", {3}},
      {",,2,", {2}},
      {"", {}},
      {"x", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(c.list, 1, 63), c.expected) << c.list;
  // The widest range costs only the values inside the limits.
  EXPECT_EQ(listed("-2147483648-2147483647", 1, 63).size(), 63u);
}

}  // namespace
}  // namespace vornel::extract
