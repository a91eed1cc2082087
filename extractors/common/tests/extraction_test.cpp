// Number lists of the selection options.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "extractors/common/extraction_limits.h"
#include "extractors/common/number_list.h"

namespace vornel::extract {
namespace {

// Collects the values for_each_listed delivers for one list, in the order they are delivered.
std::vector<int> listed(const std::string& list, int low, int high) {
  std::vector<int> values;
  for_each_listed(list, low, high, [&](int v) { values.push_back(v); });
  return values;
}

// The cases cover expanded ranges, reversed ranges delivered in ascending order, clipping of a
// range to 1–63 (60-99 gives 60 to 63), dropping of single values outside the limits, skipped
// empty items, and text without numbers.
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
  // The list text is streamed with each failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(listed(c.list, 1, 63), c.expected) << c.list;
  // The widest range costs only the values inside the limits.
  EXPECT_EQ(listed("-2147483648-2147483647", 1, 63).size(), 63u);
}

// Only a plain positive number changes the limit, and "0" removes it (nullopt). Unset, empty,
// negative, trailing text, a leading space and a number too large all keep kMaxRecordsPerFile.
TEST(RecordLimit, TheRunSettingLowersOrLiftsTheLimitAndAnythingElseKeepsIt) {
  struct Case {
    const char* setting;
    std::optional<std::int64_t> expected;
  } const cases[] = {
      {nullptr, kMaxRecordsPerFile},
      {"", kMaxRecordsPerFile},
      {"6", 6},
      {"0", std::nullopt},
      {"-4", kMaxRecordsPerFile},
      {"12x", kMaxRecordsPerFile},
      {" 5", kMaxRecordsPerFile},
      {"99999999999999999999", kMaxRecordsPerFile},
  };
  for (const Case& c : cases) EXPECT_EQ(record_limit(c.setting), c.expected) << (c.setting ? c.setting : "unset");
}

// The limit is met once the count reaches it (6 of 6), not before (5 of 6); with no limit, even
// 2^40 records never meet it.
TEST(RecordLimit, IsMetAtTheLimitAndNeverWithoutOne) {
  EXPECT_FALSE(record_limit_met(5, 6));
  EXPECT_TRUE(record_limit_met(6, 6));
  EXPECT_FALSE(record_limit_met(std::int64_t{1} << 40, std::nullopt));
}

}  // namespace
}  // namespace vornel::extract
