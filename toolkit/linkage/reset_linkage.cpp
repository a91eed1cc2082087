/*
 * Rewrites the first linkage of a given entity in an element or attribute buffer: its link value
 * when that matches old_link, its entity, and its info bit. Returns 1, or 0 when no linkage has
 * that entity.
 */
#include "toolkit/linkage/reset_linkage.h"

#include "toolkit/linkage/linkage_walk.h"

namespace vornel::toolkit {

namespace {
constexpr uint32_t kDatabaseLinkRevision = 1U << 24;
}

int reset_linkage(int16_t entity, std::span<uint8_t> record, const int32_t* old_link, int16_t new_entity,
                  int32_t* new_link, int16_t modified) {
  auto walk = LinkageWalk::of_record(record);
  while (const auto linkage = walk.next()) {
    const auto link = lookup_link(record, *linkage);
    if (!link || link->entity != static_cast<uint16_t>(entity)) continue;

    const bool database = linkage->kind == LinkageKind::database;
    const size_t entity_word = linkage->offset + (database ? 1 : 3);
    const size_t value_word = linkage->offset + (database ? 2 : 4);
    // For a database linkage old_link is compared with the masked low 24 bits. The revision step
    // is added to *new_link itself, so the caller sees it: 500 becomes 16,777,716, which still
    // reads back as 500.
    if (link->value == *old_link && *new_link != 0) {
      if (database) *new_link = static_cast<int32_t>(static_cast<uint32_t>(*new_link) + kDatabaseLinkRevision);
      set_long(record, value_word, *new_link);
    }
    // The entity is changed even when the link value did not match.
    if (new_entity != 0) set_word(record, entity_word, static_cast<uint16_t>(new_entity));
    const uint16_t header = word_at(record, linkage->offset);
    // A modified of 0 clears the info bit, 1 sets it, and any other value leaves it.
    if (modified == 0) set_word(record, linkage->offset, static_cast<uint16_t>(header & ~kInfoBit));
    if (modified == 1) set_word(record, linkage->offset, static_cast<uint16_t>(header | kInfoBit));
    return 1;
  }
  return 0;
}

int reset_linkage(int16_t entity, std::span<int16_t> buffer, const int32_t* old_link, int16_t new_entity,
                  int32_t* new_link, int16_t modified) {
  return reset_linkage(entity, record_bytes(buffer), old_link, new_entity, new_link, modified);
}

}  // namespace vornel::toolkit
