/*
 * Steps from byte 0 by each record's size, read from its second word, handing each whole record to
 * visit; the mark is tested before the size.
 */
#include "format/record_walk.h"

#include "format/element_header.h"
#include "format/element_words.h"

namespace vornel::format {

WalkResult walk_records(std::span<const std::uint8_t> file, const std::function<void(const FileRecord&)>& visit) {
  std::uint64_t at = 0;
  while (at + 2 <= file.size()) {
    if (get_word(file.data(), at) == kEndOfDesign) return {WalkEnd::end_mark, at};
    // Two bytes left that are not the mark end as no_end_mark.
    if (at + 4 > file.size()) break;
    const std::size_t size = record_size(get_word(file.data(), at + 2));
    if (size > file.size() - at) return {WalkEnd::runs_past_end, at};
    visit(FileRecord{at, file.subspan(at, size)});
    at += size;
  }
  return {WalkEnd::no_end_mark, at};
}

}  // namespace vornel::format
