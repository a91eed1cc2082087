/*
 * Walks the linkage area of an element one linkage at a time, reads each header word, and decides
 * from it which word, if any, holds the value to look up in the selection flags. The walk returns
 * true at the first match and false once the area is used up. Each step advances at least 2 bytes,
 * so the loop always ends.
 */
#include "extractors/pellax/entity_check.h"

#include "format/element_words.h"
#include "format/linkages.h"

namespace vornel::pellax {
namespace {

constexpr std::size_t kDatabaseLinkageWords = 4;

// A value beyond the flag vector, including any value when the vector is empty, counts as not
// selected.
bool flag_of(const std::vector<std::uint8_t>& flags, std::uint16_t value) {
  return value < flags.size() && flags[value] != 0;
}

}  // namespace

bool entnum_check(std::span<const std::uint8_t> element, const std::vector<std::uint8_t>& flags, int user_word) {
  const format::LinkageArea area = format::linkage_area(element);
  const std::uint8_t* e = element.data();
  // The word `index` of the linkage at `at`, when it lies inside the area.
  const auto word = [&](std::size_t at, std::size_t index, std::uint16_t& out) {
    // A word that would reach past the area's end counts as missing, so a truncated linkage never
    // matches.
    if (at + 2 * index + 2 > area.end) return false;
    out = format::get_word(e, at + 2 * index);
    return true;
  };
  std::size_t at = area.first;
  while (at + 2 <= area.end) {
    const std::uint16_t header = format::get_word(e, at);
    std::uint16_t w = 0;
    // Linkages without the user-data bit are tested only when their low byte is 0, but every one
    // of them advances by 4 words.
    if ((header & format::kUserDataLinkageBit) == 0) {
      if ((header & 0xFF) == 0 && word(at, 2, w) && flag_of(flags, w)) return true;
      at += 2 * kDatabaseLinkageWords;
      continue;
    }
    std::uint16_t user_id = 0;
    if (word(at, 2, user_id) && user_id == format::kDatabaseUserId) {
      if (word(at, 4, w) && flag_of(flags, w)) return true;
    } else if (user_word > 0 && word(at, static_cast<std::size_t>(user_word) + 2, w) && flag_of(flags, w)) {
      return true;
    }
    // A user-data linkage spans its header's low byte plus 1 words; a low byte of 5 moves the walk
    // 12 bytes forward.
    at += 2 * (std::size_t{header & 0xFFU} + 1);
  }
  return false;
}

}  // namespace vornel::pellax
