/*
 * Copies the linkages of an element record, or of another attribute buffer, into an attribute
 * buffer while skipping ones it already holds. collect walks the source's linkages and drops those
 * that considered rejects by table. The first linkage into an empty buffer goes in without the
 * duplicate test; each later one is checked against the buffer with is_duplicate and the user
 * identifier filter before append copies it and bumps the count in word 0. The walk is bounded by
 * kMaxLinkagesExamined, and the result is the keep flag of the last linkage.
 */
#include "toolkit/linkage/attr_link_check.h"

#include <algorithm>

#include "format/element_header.h"
#include "toolkit/console/console_print.h"
#include "toolkit/linkage/linkage_walk.h"

namespace vornel::toolkit {

namespace {

// A linkage takes at least one word, so no element holds more linkages than
// the largest element has words.
constexpr int kMaxLinkagesExamined = format::kMaxElementBytes / 2;

// Database and database user linkages carry an entity and a link value; plain user data does not.
bool carries_row(LinkageKind kind) { return kind != LinkageKind::user_data; }

// User data passes only when there is no entity filter; a database linkage with entity or value 0
// never passes, though a database user linkage is not tested for that.
bool considered(std::span<const uint8_t> record, const Linkage& linkage, int32_t entity_filter) {
  if (!carries_row(linkage.kind)) return entity_filter == 0;
  const auto link = database_link(record, linkage);
  if (linkage.kind == LinkageKind::database && (link.entity == 0 || link.value == 0)) return false;
  return entity_filter == 0 || entity_filter == link.entity;
}

// Same length and the same words after the header word.
bool same_user_data(std::span<const uint8_t> a, const Linkage& la, std::span<const uint8_t> b, const Linkage& lb) {
  if (la.length != lb.length) return false;
  // Word 0, the header, is skipped, so linkages that differ only in the info bit still match.
  for (size_t n = 1; n < la.length; ++n) {
    if (word_at(a, la.offset + n) != word_at(b, lb.offset + n)) return false;
  }
  return true;
}

bool is_duplicate(std::span<const uint8_t> record, const Linkage& linkage, std::span<const uint8_t> buffer,
                  int16_t stacking_entity) {
  auto walk = LinkageWalk::of_buffer(buffer);
  while (const auto held = walk.next()) {
    if (carries_row(linkage.kind) && carries_row(held->kind)) {
      const auto mine = database_link(record, linkage);
      const auto theirs = database_link(buffer, *held);
      // With a stacking entity, any row of another table matches a held row of the same table, so
      // only the first row of that table is kept.
      if (mine.entity == theirs.entity &&
          (mine.value == theirs.value ||
           (stacking_entity > 0 && static_cast<uint16_t>(stacking_entity) != mine.entity))) {
        return true;
      }
    } else if (!carries_row(linkage.kind) && !carries_row(held->kind)) {
      if (same_user_data(record, linkage, buffer, *held)) return true;
    }
  }
  return false;
}

int32_t user_identifier(std::span<const uint8_t> record, const Linkage& linkage) {
  if (linkage.length < 2) return 0;
  return word_at(record, linkage.offset + 1);
}

// Copies a linkage to the next free word; false when the buffer cannot take it.
bool append(std::ostream& console, std::span<const uint8_t> record, const Linkage& linkage, std::span<int16_t> buffer,
            int16_t* next_free) {
  const auto at = static_cast<size_t>(*next_free);
  if (at + linkage.length > buffer.size()) {
    print(console, "\nAttribute buffer full - linkage of %d words not kept\n", static_cast<int>(linkage.length));
    return false;
  }
  for (size_t n = 0; n < linkage.length; ++n) {
    buffer[at + n] = static_cast<int16_t>(word_at(record, linkage.offset + n));
  }
  // Once a linkage is in, word 1 carries the marker the place operations
  // look for, whichever way the first linkage arrived.
  buffer[0] = static_cast<int16_t>(buffer[0] + 1);
  // A word 1 of -1 makes LinkageWalk::of_record walk this as a buffer, since a positive word 1
  // marks an element.
  buffer[1] = -1;
  *next_free = static_cast<int16_t>(at + linkage.length);
  return true;
}

int collect(std::ostream& console, std::span<const uint8_t> record, std::span<int16_t> buffer, int16_t* next_free,
            int16_t stacking_entity, int32_t entity_filter, int32_t user_id_filter) {
  // A buffer too small to hold the count and marker words gets nothing compared or added.
  if (buffer.size() < static_cast<size_t>(kFirstLinkageWord)) return 0;
  const bool adding = *next_free >= kFirstLinkageWord;
  int keep = 0;
  int examined = 0;
  auto walk = LinkageWalk::of_record(record);
  while (examined < kMaxLinkagesExamined) {
    const auto linkage = walk.next();
    if (!linkage) break;
    ++examined;
    keep = 1;
    if (!considered(record, *linkage, entity_filter)) continue;

    const bool user_data = !carries_row(linkage->kind);
    // The first linkage into an empty buffer skips the duplicate test, after the count is reset to
    // 0; when a user identifier filter is set, user data goes through the general path instead.
    if (*next_free == kFirstLinkageWord && (!user_data || user_id_filter == 0)) {
      buffer[0] = 0;
      if (!append(console, record, *linkage, buffer, next_free)) keep = 0;
      continue;
    }
    if (is_duplicate(record, *linkage, record_bytes(std::span<const int16_t>(buffer)), stacking_entity)) keep = 0;
    if (user_data && user_id_filter > 0 && user_identifier(record, *linkage) != user_id_filter) keep = 0;
    // When *next_free is below kFirstLinkageWord, adding is false and the linkage is only
    // compared.
    if (keep == 1 && adding && !append(console, record, *linkage, buffer, next_free)) keep = 0;
  }
  return keep;
}

}  // namespace

int attr_link_check(std::ostream& console, std::span<const uint8_t> element, std::span<int16_t> buffer,
                    int16_t* next_free, int16_t stacking_entity, int32_t entity_filter, int32_t user_id_filter) {
  return collect(console, element, buffer, next_free, stacking_entity, entity_filter, user_id_filter);
}

int attr_link_check(std::ostream& console, std::span<const int16_t> source, std::span<int16_t> buffer,
                    int16_t* next_free, int16_t stacking_entity, int32_t entity_filter, int32_t user_id_filter) {
  return collect(console, record_bytes(source), buffer, next_free, stacking_entity, entity_filter, user_id_filter);
}

}  // namespace vornel::toolkit
