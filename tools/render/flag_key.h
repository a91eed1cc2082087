#pragma once
// The kinds of flag the tool chain places and the levels they go on, so that
// a picture draws each kind in a colour of its own and names it in a legend.
// A level can only say "one of these kinds": the flags of every kind are
// ellipses, so a level that two kinds share is drawn in a colour that names
// neither, and its legend row names them all.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QColor>

#include "tools/render/level_list.h"

namespace vornel::render {

// In the order of the legend.
enum class FlagKind : std::uint8_t {
  dangle,            // dangling ends (-D)
  overshoot,         // short overshoots (-OF)
  multi_join,        // more than two lines meet (-M)
  multiple_nodes,    // several node elements at one point (-Pfdups)
  join_point,        // possible joins (-J)
  level_change,      // level changes along a chain (-L F)
  symbology_change,  // style, weight, colour or class changes (-S f)
  value_change,      // database value changes (-NV)
  zinger,            // the weeder's angle flags (-W with a negative angle)
};
inline constexpr std::size_t kFlagKindCount = 9;

// The words a legend gives the kind, with the option that places it.
std::string flag_kind_words(FlagKind kind);
QColor flag_kind_colour(FlagKind kind);
// Flags on a level that several kinds share.
inline const QColor kSharedFlagLevelColour{40, 40, 40};

using FlagKinds = std::bitset<kFlagKindCount>;

class FlagKey {
 public:
  // Kinds on levels outside 0..63 place nothing a design file can hold.
  void add(FlagKind kind, int level);
  bool empty() const;
  FlagKinds kinds_on(int level) const;
  // Its kind's colour, the shared colour, or none for a level no kind uses.
  std::optional<QColor> colour_of(int level) const;
  // "dangling ends (-D)", or "... or ..." for a shared level.
  std::string words_of(int level) const;
  // The levels some kind uses, ordered by their first kind, then by number.
  std::vector<int> levels_in_legend_order() const;

 private:
  std::array<FlagKinds, kLevelCount> kinds_{};
};

}  // namespace vornel::render
