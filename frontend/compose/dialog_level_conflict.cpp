/*
 * Builds the yes/no question a level dialog shows when its level is also in the input level list,
 * or no value when there is nothing to ask.
 */
#include "frontend/compose/dialog_level_conflict.h"

#include "frontend/compose/composer.h"
#include "frontend/compose/selection_list.h"

namespace vornel::frontend {

namespace {

// The final return only covers values outside the enum.
std::string_view nameOf(DialogLevel kind) {
  switch (kind) {
    case DialogLevel::Flagging:
      return "Flagging level";
    case DialogLevel::Output:
      return "Output level";
    case DialogLevel::ZeroLength:
      return "Zero-length line level";
  }
  return {};
}

}  // namespace

std::optional<ConflictQuestion> dialogLevelConflict(DialogLevel kind, std::string_view level,
                                                    std::string_view levelList) {
  const int n = levelNumber(level);
  const ListKind& levels = listKind(ListId::Levels);
  // Empty or non-digit text gives -1, which the 1..63 range rejects; the range test also keeps
  // test() inside the bitset.
  if (n < levels.low || n > levels.high) return std::nullopt;
  const ListCheck check = checkList(levels, levelList);
  // A level list that fails checkList produces no question; compose's own list check reports that
  // list.
  if (!check.ok() || !check.selection.test(static_cast<std::size_t>(n))) return std::nullopt;
  const std::string name(nameOf(kind));
  // The text quotes levelList exactly as given, not in compact form.
  return ConflictQuestion{name + " vs. Input levels",
                          name + " " + std::to_string(n) + " was also selected as one of the input levels: " +
                              std::string(levelList) + ". Would you like to remove it from the input level list?"};
}

}  // namespace vornel::frontend
