#include "format/element_chain.h"

#include "format/design_header.h"
#include "format/element_header.h"
#include "format/element_words.h"

namespace vornel::format {

std::uint16_t first_word_at(std::span<const std::uint8_t> file, std::uint64_t at) {
  // Element starts are even and a mapping starts on a page, so the word is
  // aligned and the load cannot be torn.
  if (at % 2 == 0) {
    const auto* word = reinterpret_cast<const std::uint16_t*>(file.data() + at);
    const std::uint16_t value = __atomic_load_n(word, __ATOMIC_ACQUIRE);
    return get_word(reinterpret_cast<const std::uint8_t*>(&value), 0);
  }
  return get_word(file.data(), static_cast<std::size_t>(at));
}

std::uint64_t element_step(std::span<const std::uint8_t> file, std::uint64_t at, ChainEnd& why) {
  const std::uint64_t size = file.size();
  why = ChainEnd::broken;
  if (at + 2 <= size) {
    const std::uint16_t first = first_word_at(file, at);
    if (first == kEndOfDesign) {
      why = ChainEnd::end_mark;
      return 0;
    }
    // Zeros where the next element would start, and nothing but fill after
    // them: readers stop at a zero word, so the design ends here.
    if (first == 0 && only_fill_after_end_mark(file.subspan(static_cast<std::size_t>(at)))) {
      why = ChainEnd::zero_fill;
      return 0;
    }
  }
  if (at + 4 > size || at > kMaxElementPosition) return 0;
  const std::uint64_t bytes = record_size(get_word(file.data(), static_cast<std::size_t>(at + 2)));
  if (at + bytes > size) return 0;  // an element cut short by the end of the file
  return bytes;
}

}  // namespace vornel::format
