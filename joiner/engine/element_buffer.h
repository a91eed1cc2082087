// The element read last through the host, as rddfpi returned it: three reply
// words, a spare word, then the element in memory form from byte 8. The
// walk reads each element into it once; the flags, labels and node work read
// what it holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "format/element_view.h"
#include "joiner/buffer_limits.h"

namespace vornel::joiner {

class ElementBuffer {
 public:
  static constexpr std::size_t kReplyWords = 4;
  static constexpr std::size_t kWords = kReplyWords + kElementBufferWords;

  // Reads the element at a file position and returns the read status.
  // `kept_for_chain_start`: a chain starts at this position next, and that
  // start takes the element from the buffer without reading it again.
  [[nodiscard]] std::int16_t read(std::int32_t position, bool kept_for_chain_start = false);

  const std::uint16_t* reply() const { return record_.data(); }
  const std::uint16_t* words() const { return record_.data() + kReplyWords; }
  std::span<const std::uint16_t> word_span() const { return {words(), kElementBufferWords}; }
  const std::uint8_t* element() const { return reinterpret_cast<const std::uint8_t*>(words()); }
  std::uint8_t* element() { return reinterpret_cast<std::uint8_t*>(record_.data() + kReplyWords); }
  std::span<const std::uint8_t> element_bytes() const { return {element(), kElementBufferWords * 2}; }
  // The element's header fields and body, read within the buffer.
  format::ElementView view() const { return format::ElementView(element_bytes()); }

 private:
  std::array<std::uint16_t, kWords> record_{};
  // The position whose element the buffer holds for the chain start that
  // comes next, -1 when none.
  std::int32_t read_ahead_ = -1;
};

}  // namespace vornel::joiner
