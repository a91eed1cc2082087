/*
 * Gives each flag kind its legend words and colour, and keeps which kinds go on which level. The
 * table is indexed by the kind's enum value. FlagKey holds one bitset of kinds per level, and
 * colour_of, words_of and the legend order are all derived from those bitsets.
 */
#include "tools/render/flag_key.h"

#include <algorithm>

namespace vornel::render {

namespace {

struct KindLook {
  const char* words;
  QColor colour;
};

// Hues far from one another, from the shared level's near black and from the
// red of the change picture's other flags, each dark enough to read on white.
const std::array<KindLook, kFlagKindCount>& looks() {
  // Entries must follow FlagKind's order, since index_of uses the enum value as the index.
  static const std::array<KindLook, kFlagKindCount> kLooks = {{
      {"dangling ends (-D)", QColor(0, 90, 230)},
      {"short overshoots (-OF)", QColor(190, 0, 190)},
      {"more than two lines meet (-M)", QColor(0, 140, 140)},
      {"multiple node points (-Pfdups)", QColor(140, 80, 20)},
      {"possible joins (-J)", QColor(100, 170, 0)},
      {"level changes (-L F)", QColor(235, 120, 0)},
      {"symbology changes (-S f)", QColor(90, 110, 140)},
      {"value changes (-NV)", QColor(240, 90, 150)},
      {"zingers, weed angle flags (-W)", QColor(100, 40, 170)},
  }};
  return kLooks;
}

std::size_t index_of(FlagKind kind) { return static_cast<std::size_t>(kind); }

// Lowest kind set; with none set it returns 9, which sorts after every real kind.
std::size_t first_kind(const FlagKinds& kinds) {
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (kinds.test(k)) return k;
  }
  return kinds.size();
}

bool is_level(int level) { return level >= 0 && level < kLevelCount; }

}  // namespace

std::string flag_kind_words(FlagKind kind) { return looks()[index_of(kind)].words; }

QColor flag_kind_colour(FlagKind kind) { return looks()[index_of(kind)].colour; }

void FlagKey::add(FlagKind kind, int level) {
  // Levels outside 0..63 are ignored, and adding the same kind twice changes nothing.
  if (is_level(level)) kinds_[static_cast<std::size_t>(level)].set(index_of(kind));
}

bool FlagKey::empty() const {
  return std::none_of(kinds_.begin(), kinds_.end(), [](const FlagKinds& k) { return k.any(); });
}

FlagKinds FlagKey::kinds_on(int level) const {
  return is_level(level) ? kinds_[static_cast<std::size_t>(level)] : FlagKinds{};
}

std::optional<QColor> FlagKey::colour_of(int level) const {
  const FlagKinds kinds = kinds_on(level);
  if (kinds.none()) return std::nullopt;
  // A level holding, say, both dangles and overshoots is drawn in the shared dark colour.
  if (kinds.count() > 1) return kSharedFlagLevelColour;
  return looks()[first_kind(kinds)].colour;
}

std::string FlagKey::words_of(int level) const {
  const FlagKinds kinds = kinds_on(level);
  std::string words;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if (!kinds.test(k)) continue;
    // Two kinds give "dangling ends (-D) or short overshoots (-OF)"; a level with no kind gives an
    // empty string.
    if (!words.empty()) words += " or ";
    words += looks()[k].words;
  }
  return words;
}

std::vector<int> FlagKey::levels_in_legend_order() const {
  std::vector<int> levels;
  for (int level = 0; level < kLevelCount; ++level) {
    if (kinds_on(level).any()) levels.push_back(level);
  }
  // The stable sort keeps levels that share a first kind in ascending number.
  std::stable_sort(levels.begin(), levels.end(),
                   [&](int a, int b) { return first_kind(kinds_on(a)) < first_kind(kinds_on(b)); });
  return levels;
}

}  // namespace vornel::render
