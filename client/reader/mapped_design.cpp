#include "client/reader/mapped_design.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "format/convert_element.h"
#include "format/design_header.h"
#include "format/element_chain.h"
#include "format/element_words.h"
#include "protocol/status.h"

namespace vornel::client {

MappedDesign::~MappedDesign() {
  if (base_ != nullptr) ::munmap(const_cast<std::uint8_t*>(base_), size_);
  if (fd_ >= 0) ::close(fd_);
}

int MappedDesign::open(const char* path) {
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errno;
  struct stat info {};
  if (fstat(fd_, &info) != 0) return errno;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  catch_up();
  const std::span<const std::uint8_t> file = bytes();
  dimension_ = format::header_dimension(file.first(std::min(file.size(), format::design_header::kDimensionFlags + 1)));
  return 0;
}

void MappedDesign::catch_up() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return;
  const auto size = static_cast<std::size_t>(info.st_size);
  // The view only ever covers bytes the file has; the host never shortens
  // the file while it has it open.
  if (size > size_) {
    // Populated at once: the joiner reads the elements in scattered order,
    // and one pass over the page tables costs less than a fault per page.
    void* view = base_ == nullptr ? ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, 0)
                                  : ::mremap(const_cast<std::uint8_t*>(base_), size_, size, MREMAP_MAYMOVE);
    if (view == MAP_FAILED) return;
    base_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    starts_.cover(size_);
  }
  end_ = format::walk_elements(bytes(), end_, [this](std::uint64_t start) { starts_.mark(start); }).at;
}

int MappedDesign::type_at(std::uint32_t position) const {
  if (position >= end_ || !starts_.has(position)) return -1;
  return (format::first_word_at(bytes(), position) >> 8) & 0x7F;
}

int MappedDesign::read(std::uint32_t position, std::span<std::uint8_t, kMemoryBytes> memory, std::size_t& bytes) {
  bytes = 0;
  if (position >= end_) catch_up();
  if (position >= end_) return protocol::kAtEndOfFile;
  if (!starts_.has(position)) return protocol::kInvalidElement;
  const std::span<const std::uint8_t> file = this->bytes().subspan(position);
  const std::size_t size = format::record_size(format::get_word(file.data(), 2));
  bytes = std::min(format::file_to_memory(file.first(size), memory, dimension_), memory.size());
  return 0;
}

}  // namespace vornel::client
