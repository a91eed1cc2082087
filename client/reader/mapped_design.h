#pragma once
// A read-only, shared mapping of the design file the host has open, from
// which elements are read without a request. The host stores every change
// into its own shared mapping of the same file, so each is in the page
// cache, and seen here, the moment the host has made it: deleted marks at
// once, appended elements once their first word has replaced the old end
// mark. Writes still go to the host.
//
// Reads answer exactly as the host's reads do: the same bytes in memory
// form and the same statuses (1011 at or past the end of the design, 934
// where no element starts). Element starts are found once by walking the
// file; when a read asks beyond the known end, the walk goes on from there
// over whatever the file has grown by.

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/element_header.h"
#include "format/element_starts.h"

namespace vornel::client {

class MappedDesign {
 public:
  // Room for the memory form of the longest element a read gives.
  static constexpr std::size_t kMemoryBytes = format::kMaxElementBytes + 16;

  MappedDesign() = default;
  ~MappedDesign();
  MappedDesign(const MappedDesign&) = delete;
  MappedDesign& operator=(const MappedDesign&) = delete;

  // Opens and maps `path`: 0, or the system error number.
  int open(const char* path);
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }

  // The element at byte `position` in memory form, into `memory`; `bytes`
  // receives how many bytes of it `memory` holds. 0, 1011 or 934.
  [[nodiscard]] int read(std::uint32_t position, std::span<std::uint8_t, kMemoryBytes> memory, std::size_t& bytes);

  // The type of the element that starts at `position`, or -1 when none
  // is known to start there.
  int type_at(std::uint32_t position) const;

  // Position of the end of the design as far as it is known.
  std::uint64_t known_end() const { return end_; }

 private:
  // Widens the mapping to the file's present size and walks on from the
  // known end over what the file has gained.
  void catch_up();
  std::span<const std::uint8_t> bytes() const { return {base_, size_}; }

  int fd_ = -1;
  const std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  format::Dimension dimension_ = format::Dimension::two;
  std::uint64_t end_ = 0;  // where the walk stopped: an end mark, fill or a break
  format::ElementStarts starts_;
};

}  // namespace vornel::client
