#pragma once
// The positions where elements start in a design file, as one bit per
// 16-bit word of the file: marking and asking cost the same whatever the
// file's size, and the set takes a sixteenth of the file's bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornel::format {

class ElementStarts {
 public:
  // Makes room for positions below `file_bytes`; what is marked stays.
  void cover(std::uint64_t file_bytes) {
    const std::size_t slots = static_cast<std::size_t>(file_bytes / 2 / kBits + 1);
    if (slots > bits_.size()) bits_.resize(slots, 0);
  }
  // Marks `position`, which must be even and covered.
  void mark(std::uint64_t position) {
    const std::uint64_t word = position / 2;
    std::uint64_t& slot = bits_[static_cast<std::size_t>(word / kBits)];
    const std::uint64_t bit = std::uint64_t{1} << (word % kBits);
    if ((slot & bit) == 0) ++count_;
    slot |= bit;
  }
  bool has(std::uint64_t position) const {
    if (position % 2 != 0) return false;
    const std::uint64_t word = position / 2;
    const auto slot = static_cast<std::size_t>(word / kBits);
    return slot < bits_.size() && (bits_[slot] >> (word % kBits) & 1u) != 0;
  }
  std::size_t count() const { return count_; }
  void clear() {
    bits_.clear();
    count_ = 0;
  }

 private:
  static constexpr std::uint64_t kBits = 64;
  std::vector<std::uint64_t> bits_;
  std::size_t count_ = 0;
};

}  // namespace vornel::format
