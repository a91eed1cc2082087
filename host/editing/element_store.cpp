#include "host/editing/element_store.h"

#include "format/design_header.h"
#include "format/element_chain.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_words.h"
#include "protocol/status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace vornel::host::editing {

namespace {

// The file grows ahead of the end mark by this much at a time, so that most
// appends write inside the file and leave its size alone.
constexpr std::uint64_t kGrowthBytes = 64 * 1024;
constexpr std::uint64_t kMaxPosition = format::kMaxElementPosition;

}  // namespace

int ElementStore::bind(int fd) {
  unbind();
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return protocol::kFileRead;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const int mode = ::fcntl(fd, F_GETFL);
  const bool open_for_writing = mode >= 0 && (mode & O_ACCMODE) == O_RDWR;
  if (!view_.map(fd, static_cast<std::size_t>(size), open_for_writing)) return protocol::kFileRead;
  const std::span<const std::uint8_t> file = view_.bytes();
  starts_.cover(size);
  const format::ChainStop stop = format::walk_elements(file, 0, [&](std::uint64_t start) { starts_.mark(start); });
  const std::uint64_t at = stop.at;
  const bool marked = stop.why == format::ChainEnd::end_mark;
  const bool zero_filled = stop.why == format::ChainEnd::zero_fill;
  fd_ = fd;
  end_ = static_cast<std::uint32_t>(at);
  file_size_ = size;
  size_when_bound_ = size;
  // Without a mark the elements must run exactly to the end of the file, or
  // to zero fill: then the mark is simply missing and appending adds it. A mark with data
  // behind it (a damaged first word, or a writer that cut the design short)
  // would have that data overwritten by the next append. Both are damage,
  // and the file is only read.
  const bool clean_end = marked ? format::only_fill_after_end_mark(file.subspan(static_cast<std::size_t>(at) + 2))
                                : at == size || zero_filled;
  writable_ = open_for_writing && clean_end;
  return 0;
}

void ElementStore::unbind() {
  view_.reset();
  fd_ = -1;
  writable_ = false;
  end_ = 0;
  file_size_ = 0;
  size_when_bound_ = 0;
  starts_.clear();
}

void ElementStore::trim() {
  if (fd_ < 0 || !writable_) return;
  const std::uint64_t padded = format::whole_blocks(std::uint64_t{end_} + 2);
  const std::uint64_t keep = std::max(padded, size_when_bound_);
  if (keep >= file_size_) return;
  // The view never reaches past the end of the file.
  if (!view_.resize(static_cast<std::size_t>(keep))) return;
  if (::ftruncate(fd_, static_cast<off_t>(keep)) == 0) {
    file_size_ = keep;
  } else {
    view_.resize(static_cast<std::size_t>(file_size_));
  }
}

bool ElementStore::is_element_start(std::uint32_t position) const { return starts_.has(position); }

int ElementStore::grow_to(std::uint64_t size) {
  if (size <= file_size_) return 0;
  // Blocks are allocated now, so that a store into the view can never find
  // the disk full; a failure is reported here as the write's status.
  const int error = ::posix_fallocate(fd_, static_cast<off_t>(file_size_), static_cast<off_t>(size - file_size_));
  if (error != 0) return error == ENOSPC || error == EFBIG ? protocol::kDiskFull : protocol::kFileWrite;
  if (!view_.resize(static_cast<std::size_t>(size))) return protocol::kFileWrite;
  file_size_ = size;
  starts_.cover(size);
  return 0;
}

int ElementStore::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  const std::span<std::uint8_t> file = view_.writable_bytes();
  if (offset > file.size() || bytes.size() > file.size() - offset) return protocol::kFileWrite;
  std::memcpy(file.data() + offset, bytes.data(), bytes.size());
  return 0;
}

int ElementStore::write_first_word(std::uint32_t position, std::span<const std::uint8_t> word) {
  const std::span<std::uint8_t> file = view_.writable_bytes();
  if (position % 2 != 0 || std::uint64_t{position} + 2 > file.size()) return protocol::kFileWrite;
  std::uint16_t value = 0;
  std::memcpy(&value, word.data(), 2);
  // Released after every store before it: a reader that sees this word sees
  // the whole element behind it.
  std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(file.data() + position))
      .store(value, std::memory_order_release);
  return 0;
}

int ElementStore::element_words(std::uint32_t position, std::uint16_t& first_word, std::uint32_t& file_bytes) const {
  if (fd_ < 0) return protocol::kNoDesignFileOpen;
  if (position >= end_) return protocol::kAtEndOfFile;
  if (!is_element_start(position)) return protocol::kInvalidElement;
  const std::span<const std::uint8_t> file = view_.bytes();
  if (std::uint64_t{position} + 4 > file.size()) return protocol::kFileRead;
  first_word = format::get_word(file.data(), position);
  file_bytes = static_cast<std::uint32_t>(format::record_size(format::get_word(file.data(), position + 2)));
  if (std::uint64_t{position} + file_bytes > file.size()) return protocol::kFileRead;
  return 0;
}

int ElementStore::read(std::uint32_t position, std::vector<std::uint8_t>& file_bytes) const {
  std::uint16_t first = 0;
  std::uint32_t bytes = 0;
  if (int s = element_words(position, first, bytes); s != 0) return s;
  const std::span<const std::uint8_t> element = view_.bytes().subspan(position, bytes);
  file_bytes.assign(element.begin(), element.end());
  return 0;
}

int ElementStore::append(std::span<const std::vector<std::uint8_t>> elements, std::uint32_t& position) {
  if (fd_ < 0) return protocol::kNoDesignFileOpen;
  if (!writable_) return protocol::kFileWrite;
  std::size_t total = 0;
  for (const auto& e : elements) {
    if (e.size() < 4 || e.size() % 2 != 0) return protocol::kInvalidElement;
    total += e.size();
  }
  if (elements.empty()) return protocol::kInvalidElement;
  if (end_ + std::uint64_t{total} > kMaxPosition) return protocol::kDiskFull;

  scratch_.clear();
  for (const auto& e : elements) scratch_.insert(scratch_.end(), e.begin(), e.end());
  scratch_.push_back(0xFF);
  scratch_.push_back(0xFF);
  const std::uint64_t new_end = end_ + std::uint64_t{total};
  if (new_end + 2 > file_size_) {
    // Zeros past the end mark are never read as elements.
    const std::uint64_t grown = (new_end + 2 + kGrowthBytes - 1) / kGrowthBytes * kGrowthBytes;
    if (int s = grow_to(grown); s != 0) return s;
  }
  // Everything but the first word: the old end mark stays in force.
  if (int s = write_at(end_ + 2, std::span(scratch_).subspan(2)); s != 0) return s;
  // Now the first word: the elements appear, followed by the new mark.
  if (int s = write_first_word(end_, std::span(scratch_).first(2)); s != 0) return s;

  position = end_;
  std::uint32_t at = end_;
  for (const auto& e : elements) {
    starts_.mark(at);
    at += static_cast<std::uint32_t>(e.size());
  }
  end_ = static_cast<std::uint32_t>(new_end);
  return 0;
}

int ElementStore::rewrite(std::uint32_t position, std::span<const std::uint8_t> file_bytes) {
  std::uint16_t first = 0;
  std::uint32_t bytes = 0;
  if (int s = element_words(position, first, bytes); s != 0)
    return s == protocol::kAtEndOfFile ? protocol::kCantWriteAtPosition : s;
  if (!writable_) return protocol::kFileWrite;
  if (file_bytes.size() != bytes || format::get_word(file_bytes.data(), 2) != bytes / 2 - 2)
    return protocol::kCantWriteAtPosition;
  if (int s = write_at(position + 2ull, file_bytes.subspan(2)); s != 0) return s;
  return write_first_word(position, file_bytes.first(2));
}

int ElementStore::patch(std::uint32_t position, std::size_t offset, std::span<const std::uint8_t> bytes) {
  std::uint16_t first = 0;
  std::uint32_t size = 0;
  if (int s = element_words(position, first, size); s != 0) return s;
  if (!writable_) return protocol::kFileWrite;
  if (offset < 4 || offset + bytes.size() > size) return protocol::kInvalidElement;
  return write_at(position + std::uint64_t{offset}, bytes);
}

int ElementStore::set_deleted(std::uint32_t position, std::uint16_t* first_word) {
  std::uint16_t first = 0;
  std::uint32_t size = 0;
  if (int s = element_words(position, first, size); s != 0) return s;
  if (first_word != nullptr) *first_word = first;
  if (!writable_) return protocol::kFileWrite;
  std::uint8_t word[2];
  format::put_word(word, 0, static_cast<std::uint16_t>(first | format::kDeletedBit));
  return write_first_word(position, word);
}

}  // namespace vornel::host::editing
