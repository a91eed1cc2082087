#pragma once
// A list of levels as users write it: numbers and ranges, "10,11" or
// "1-3,7". Levels run from 0 to 63.

#include <bitset>
#include <optional>
#include <string_view>

namespace vornel::render {

inline constexpr int kLevelCount = 64;
using LevelSet = std::bitset<kLevelCount>;

// Every level.
LevelSet all_levels();

// The levels the list names; nothing when a number is not a level, a range
// runs backwards or the list is empty or malformed.
std::optional<LevelSet> parse_level_list(std::string_view list);

}  // namespace vornel::render
