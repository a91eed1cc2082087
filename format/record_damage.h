#pragma once
// Says in words why the record at a byte offset cannot be read as an
// element: where it is and what it claims against what the file holds, so a
// user can find the damage ("element at byte 10240 claims 300 words to
// follow, the file ends at byte 10300").

#include <cstdint>
#include <span>
#include <string>

namespace vornel::format {

// `head` is what the file holds from `at` on, at most its first four bytes;
// `file_size` the file's length; `max_words_to_follow` the longest record the
// reader takes. Empty when the record's header is sound and the file holds it
// whole (the failure was elsewhere, such as a read error).
std::string describe_record_damage(std::uint64_t at, std::uint64_t file_size, std::span<const std::uint8_t> head,
                                   std::uint16_t max_words_to_follow);

}  // namespace vornel::format
