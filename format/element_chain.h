#pragma once
// Walking the elements of a design file from one element start to the next
// by their words-to-follow, up to where the design ends. The host finds its
// element starts this way when it opens a file, and a reader of a mapping
// of the file does the same, from where it stopped, when the file grows.

#include <cstdint>
#include <span>

namespace vornel::format {

// The largest byte position a 32-bit position can carry, leaving room for
// the largest element and its end mark.
inline constexpr std::uint64_t kMaxElementPosition = 0xFFFFFFFFull - 2 * 65538ull;

// Why a walk stopped at the position it reports.
enum class ChainEnd {
  end_mark,   // an end-of-design word (0xFFFF)
  zero_fill,  // a zero word with nothing but fill after it: a design padded without a mark
  broken,     // the bytes end inside an element, or the position is too large
};

struct ChainStop {
  std::uint64_t at = 0;
  ChainEnd why = ChainEnd::broken;
};

// The first word of the element (or mark) at `at`, read in one piece: a
// writer that appends stores the first word of a new element last, over
// the old mark, and whoever sees that word sees the element behind it.
std::uint16_t first_word_at(std::span<const std::uint8_t> file, std::uint64_t at);

// Walks from the element start `at`, calling `on_start(position)` for every
// element start met, and returns where and why the walk stopped.
template <class OnStart>
ChainStop walk_elements(std::span<const std::uint8_t> file, std::uint64_t at, OnStart&& on_start);

// One step of the walk: the file bytes of the element at `at`, or 0 when
// the design ends there (`why` says how).
std::uint64_t element_step(std::span<const std::uint8_t> file, std::uint64_t at, ChainEnd& why);

template <class OnStart>
ChainStop walk_elements(std::span<const std::uint8_t> file, std::uint64_t at, OnStart&& on_start) {
  ChainEnd why = ChainEnd::broken;
  for (;;) {
    const std::uint64_t bytes = element_step(file, at, why);
    if (bytes == 0) return {at, why};
    on_start(at);
    at += bytes;
  }
}

}  // namespace vornel::format
