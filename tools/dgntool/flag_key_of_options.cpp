/*
 * Turns the joiner's flag options into a render FlagKey: the joiner's own option reader parses the
 * words, and each flag level it reports is added to the key under the matching render kind.
 */
#include "tools/dgntool/flag_key_of_options.h"

#include <sstream>
#include <string_view>

#include "joiner/flag_levels.h"

namespace vornel::dgntool {

namespace {

render::FlagKind kind_of(joiner::FlagUse use) {
  using joiner::FlagUse;
  using render::FlagKind;
  switch (use) {
    case FlagUse::dangle:
      return FlagKind::dangle;
    case FlagUse::multi_join:
      return FlagKind::multi_join;
    case FlagUse::join_point:
      return FlagKind::join_point;
    case FlagUse::overshoot:
      return FlagKind::overshoot;
    case FlagUse::multiple_nodes:
      return FlagKind::multiple_nodes;
    case FlagUse::zinger:
      return FlagKind::zinger;
    case FlagUse::value_change:
      return FlagKind::value_change;
    case FlagUse::level_change:
      return FlagKind::level_change;
    case FlagUse::symbology_change:
      return FlagKind::symbology_change;
  }
  // Reached only for a value outside the listed enumerators, which maps to dangle.
  return FlagKind::dangle;
}

}  // namespace

std::vector<std::string> option_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  // Extraction skips any run of whitespace, so "  -a  -b " gives two words and empty text gives
  // none.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::variant<render::FlagKey, std::string> flag_key_of_options(const std::vector<std::string>& options) {
  // The views refer to the caller's strings, which outlive the read; the leading word sits where a
  // command line's program name would.
  std::vector<std::string_view> args = {"vornel"};
  args.insert(args.end(), options.begin(), options.end());
  const auto read = joiner::flag_levels_of_options(args);
  if (const auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  render::FlagKey key;
  for (const joiner::FlagLevel& flag : std::get<std::vector<joiner::FlagLevel>>(read)) {
    key.add(kind_of(flag.use), flag.level);
  }
  return key;
}

}  // namespace vornel::dgntool
