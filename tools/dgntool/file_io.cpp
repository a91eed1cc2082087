/*
 * Reads a regular file whole into a byte vector, and replaces a file by writing a sibling copy and
 * renaming it over the target. Both report failure as a short reason string, empty on success,
 * built from errno through strerror.
 */
#include "tools/dgntool/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "tools/dgntool/descriptor.h"

namespace vornel::dgntool {
namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

std::string read_whole_file(const std::string& path, std::vector<std::uint8_t>& data) {
  // Without blocking: opening a pipe that nobody writes would wait forever.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return reason(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return reason(errno);
  if (S_ISDIR(info.st_mode)) return "is a directory";
  // Devices and pipes may never end; design files and descriptions are files.
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  try {
    // Sized from fstat before reading; an empty file gives zero bytes, skips the loop and returns
    // success with empty data.
    data.assign(static_cast<std::size_t>(info.st_size), 0);
  } catch (const std::bad_alloc&) {
    return "too large to read";
  }
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(file.get(), data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return reason(errno);
    if (n == 0) break;  // shortened while being read
    got += static_cast<std::size_t>(n);
  }
  // Trims to the bytes actually read when the file shrank; anything added after fstat is not read.
  data.resize(got);
  return {};
}

std::string replace_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return reason(errno);
  std::size_t written = 0;
  int error = 0;
  while (written < bytes.size() && error == 0) {
    const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  // The descriptor is closed before the rename either way; a non-zero close result becomes the
  // error only when every write succeeded.
  if (const int closed = file.close(); error == 0) error = closed;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    // On any failure the temporary copy is removed and the file at `path` stays as it was.
    std::remove(temporary.c_str());
    return reason(error);
  }
  return {};
}

}  // namespace vornel::dgntool
