/*
 * Keeps one design file open on a descriptor. The file is admitted only when it is a regular file
 * whose first element is a level-8 design header long enough for its control block. The element
 * editor is then bound to the same descriptor with the header's dimension, and close finishes any
 * bound editor, syncs the data and resets the editor and path.
 */
#include "host/design_file.h"

#include "format/design_header.h"
#include "format/element_header.h"
#include "format/element_words.h"
#include "format/vax_double.h"
#include "protocol/read_only_file.h"
#include "protocol/status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <span>
#include <utility>
#include <vector>

namespace vornel::host {

namespace {

constexpr int kHeaderLevel = 8;

}  // namespace

// The two leading words are needed; the length they give, in bytes, must reach the end of the
// control block and fit in the bytes read, so a header cut short by the read is refused.
bool parse_design_header(const std::uint8_t* bytes, std::size_t size, DesignHeader& header) {
  if (size < 4) return false;
  const std::uint16_t first = format::get_word(bytes, 0);
  const std::uint16_t words_to_follow = format::get_word(bytes, 2);
  const std::size_t element_bytes = format::record_size(static_cast<std::uint64_t>(words_to_follow));
  if (format::element_type(first) != format::element::design_header || format::element_level(first) != kHeaderLevel)
    return false;
  if (element_bytes < format::design_header::kControlBlockEnd || element_bytes > size) return false;
  header = format::read_design_header({bytes, element_bytes});
  return true;
}

DesignFile::~DesignFile() { close(); }

// Closes this file first, which finishes its editor and syncs it, then takes the other's
// descriptor and leaves -1 behind, so the other's destructor closes nothing.
DesignFile& DesignFile::operator=(DesignFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    header_ = other.header_;
    editor_ = std::move(other.editor_);
  }
  return *this;
}

int DesignFile::open(const std::string& path) {
  // A file nobody may write is opened for reading: the extractors read it,
  // and the element store refuses every write to it.
  int fd = ::open(path.c_str(), (protocol::is_read_only_file(path) ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return protocol::kUnableToOpenDesignFile;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return protocol::kUnableToOpenDesignFile;
  }
  // The header element is at most 65,539 words long; read what the file has of it.
  std::vector<std::uint8_t> head(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), 2 * 65539));
  std::size_t got = 0;
  // Retries interrupted reads and stops at end of file or on an error, leaving parse_design_header
  // to judge whatever bytes came.
  while (got < head.size()) {
    ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  DesignHeader header;
  if (!parse_design_header(head.data(), got, header)) {
    ::close(fd);
    return protocol::kUnableToOpenDesignFile;
  }
  // The previous file is closed only once the new one has passed its checks, so a failure before
  // here leaves it open; a failed bind after here leaves nothing open.
  close();
  fd_ = fd;
  path_ = path;
  header_ = header;
  if (editor_.bind(fd_, header.dimension) != 0) {
    close();
    return protocol::kUnableToOpenDesignFile;
  }
  return 0;
}

void DesignFile::close() {
  if (fd_ >= 0) {
    // Closing makes every change durable, whoever closes.
    if (editor_.bound_to(fd_)) editor_.finish();
    ::fdatasync(fd_);
    ::close(fd_);
  }
  fd_ = -1;
  editor_ = editing::DesignEditor();
  path_.clear();
}

int DesignFile::flush() {
  if (fd_ < 0) return 0;
  return fdatasync(fd_) == 0 ? 0 : protocol::kFileWrite;
}

// Compares device and inode, so another path to the same file also matches; a path that cannot be
// stat'ed never does.
bool DesignFile::is_same_file(const std::string& path) const {
  struct stat other {};
  return ::stat(path.c_str(), &other) == 0 && is_file(other.st_dev, other.st_ino);
}

bool DesignFile::is_file(std::uint64_t device, std::uint64_t inode) const {
  struct stat open_info {};
  return fd_ >= 0 && fstat(fd_, &open_info) == 0 && open_info.st_dev == device && open_info.st_ino == inode;
}

}  // namespace vornel::host
