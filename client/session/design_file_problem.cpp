/*
 * Checks a design file path in order: the path is not empty, stat finds it, it is a regular file,
 * it opens and its first four bytes read, those bytes begin a header whose length fits the file,
 * and, for read_write access, the file is not read-only. The first check that fails gives the
 * reason, and later checks do not run. open_failure_line puts that reason after the path, and uses
 * the host's status and its message only when every check passes.
 */
#include "client/session/design_file_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>

#include "format/design_header.h"
#include "format/element_header.h"
#include "format/element_words.h"
#include "protocol/read_only_file.h"
#include "protocol/status_texts.h"

namespace vornel::client {

namespace {

// Only these errno values have a phrase; any other gives nothing, so each caller supplies its own
// fallback text.
std::optional<std::string> reason_of(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    default:
      return std::nullopt;
  }
}

// Reads the first bytes of the file; the count read, or -1 with errno set.
ssize_t read_start(int fd, std::span<std::uint8_t> into) {
  std::size_t got = 0;
  // Loops because read may return fewer bytes than asked for. It retries when interrupted and
  // stops early at end of file, so a file of 2 bytes gives 2.
  while (got < into.size()) {
    const ssize_t n = ::read(fd, into.data() + got, into.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// The header element's first word and length against what the file holds.
std::optional<std::string> header_problem(std::span<const std::uint8_t> start, std::uint64_t file_size) {
  // Fewer than 4 bytes cannot hold both the first word and the length word, so short files fail
  // here as not starting with a header.
  if (start.size() < 4 || !format::is_design_file_start(format::get_word(start.data(), 0)))
    return "not a design file (first element is not a header)";
  // The word at byte 2 gives the header element's length through record_size; it must reach at
  // least kControlBlockEnd and must not exceed the file size.
  const std::uint64_t element_bytes = format::record_size(format::get_word(start.data(), 2));
  if (element_bytes < format::design_header::kControlBlockEnd || element_bytes > file_size)
    return "not a design file (its header is cut short)";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> design_file_problem(const std::string& path, DesignAccess access) {
  if (path.empty()) return "no such file";
  struct stat info {};
  // stat follows symbolic links, so a link is judged by the file it points to.
  if (::stat(path.c_str(), &info) != 0) return reason_of(errno).value_or("cannot be looked at");
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // Opening without blocking: a file that is no regular file was refused above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // The file may have changed since stat, so the open can still fail with its own errno.
  if (fd < 0) return reason_of(errno).value_or("cannot be opened");
  std::array<std::uint8_t, 4> start{};
  const ssize_t got = read_start(fd, start);
  ::close(fd);
  if (got < 0) return "cannot be read";
  if (got == 0) return "empty file";
  // Only the bytes actually read are passed on, so a 3-byte file fails the length check in
  // header_problem.
  if (auto problem = header_problem(std::span(start).first(static_cast<std::size_t>(got)),
                                    static_cast<std::uint64_t>(info.st_size)))
    return problem;
  // Read-only status is checked only when the caller means to write.
  if (access == DesignAccess::read_write && protocol::is_read_only_file(path)) return "read-only";
  return std::nullopt;
}

std::string open_failure_line(const std::string& path, int status, DesignAccess access) {
  if (auto problem = design_file_problem(path, access)) return path + ": " + *problem;
  return path + ": cannot be opened (status " + std::to_string(status) + ": " +
         std::string(protocol::status_message(status)) + ")";
}

}  // namespace vornel::client
