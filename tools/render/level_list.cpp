/*
 * Parses a user's level list: it splits on commas, reads each item as a level or an "a-b" range,
 * and sets those bits. A single bad item rejects the whole list.
 */
#include "tools/render/level_list.h"

#include <charconv>

namespace vornel::render {

namespace {

// Rejects empty words, trailing characters such as "7x", and numbers outside 0..63.
std::optional<int> parse_level(std::string_view word) {
  int value = -1;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (value < 0 || value >= kLevelCount) return std::nullopt;
  return value;
}

}  // namespace

LevelSet all_levels() { return LevelSet{}.set(); }

std::optional<LevelSet> parse_level_list(std::string_view list) {
  LevelSet levels;
  if (list.empty()) return std::nullopt;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = parse_level(item.substr(0, dash));
    // "1-3,7" sets 1, 2, 3 and 7; "3-1" and a trailing "5," give nothing.
    const std::optional<int> last = dash == std::string_view::npos ? first : parse_level(item.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    for (int level = *first; level <= *last; ++level) levels.set(static_cast<std::size_t>(level));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return levels;
}

}  // namespace vornel::render
