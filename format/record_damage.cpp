/*
 * Explains in words why the record at a byte offset cannot be read. The offset may lie past or at
 * the end of the file, or the header may be cut short. The record may also have type 0, or a
 * words-to-follow count that is too small, too large, or runs past the file. An empty string means
 * that none of these checks failed.
 */
#include "format/record_damage.h"

#include <array>
#include <cstdio>

#include "format/element_header.h"
#include "format/element_words.h"

namespace vornel::format {
namespace {

constexpr std::uint16_t kHeaderWordsToFollow = 16;

std::string element_at(std::uint64_t at) { return "element at byte " + std::to_string(at); }

}  // namespace

std::string describe_record_damage(std::uint64_t at, std::uint64_t file_size, std::span<const std::uint8_t> head,
                                   std::uint16_t max_words_to_follow) {
  const std::string ends = "the file ends at byte " + std::to_string(file_size);
  if (at > file_size) {
    return "byte " + std::to_string(at) + " is past the end of the file (" + std::to_string(file_size) + " bytes)";
  }
  // A record that starts exactly at the file's end means the file ended before any end-of-design
  // mark.
  if (at == file_size) return ends + " without an end-of-design mark";
  // Four bytes are needed to read both the first word and the words to follow.
  if (head.size() < 4) return ends + ", inside the header of the " + element_at(at);
  const std::uint16_t first = get_word(head.data(), 0);
  const std::uint16_t words = get_word(head.data(), kWordsToFollowOffset);
  if (element_type(first) == 0) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "%04x", first);
    return element_at(at) + " has type 0 (first word 0x" + hex.data() + ")";
  }
  const std::string claims = element_at(at) + " claims " + std::to_string(words) + " words to follow";
  if (words < kHeaderWordsToFollow) {
    return claims + ", fewer than an element header holds (" + std::to_string(kHeaderWordsToFollow) + ")";
  }
  if (words > max_words_to_follow) {
    return claims + ", more than an element may hold (" + std::to_string(max_words_to_follow) + ")";
  }
  // record_size turns the words-to-follow count into the record's byte length for the end-of-file
  // check.
  if (at + record_size(words) > file_size) return claims + ", " + ends;
  return {};
}

}  // namespace vornel::format
