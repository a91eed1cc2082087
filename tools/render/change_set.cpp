/*
 * Matches the elements of an after design to those of a before design by file position and sorts
 * each after element into one of four groups: joined, unchanged, added or flags. Deleted elements
 * that were not live and of the same type and level before are dropped. bounds() spans all four
 * groups.
 */
#include "tools/render/change_set.h"

#include <cstdint>
#include <unordered_map>

namespace vornel::render {

Bounds ChangeSet::bounds() const {
  Bounds b;
  for (const auto* group : {&unchanged, &joined, &added, &flags}) {
    for (const DrawnElement& e : *group) b.add(e);
  }
  return b;
}

ChangeSet compare_designs(const Design& before, const Design& after) {
  std::unordered_map<std::uint64_t, const DrawnElement*> earlier;
  for (const DrawnElement& e : before.elements) earlier.emplace(e.position, &e);
  ChangeSet changes;
  for (const DrawnElement& e : after.elements) {
    const auto found = earlier.find(e.position);
    const DrawnElement* old = found == earlier.end() ? nullptr : found->second;
    // Same position but another type or level: rewritten, so it counts as new.
    const bool same = old != nullptr && old->type == e.type && old->level == e.level;
    // Checked before the deleted skip below, which would otherwise drop the joined pieces.
    if (same && !old->deleted && e.deleted) {
      changes.joined.push_back(*old);
    } else if (e.deleted) {
      continue;
    } else if (same && !old->deleted) {
      changes.unchanged.push_back(e);
    } else {
      (is_flag(e) ? changes.flags : changes.added).push_back(e);
    }
  }
  return changes;
}

}  // namespace vornel::render
