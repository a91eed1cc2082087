// Opening the sorted list for writing. The file is opened without truncation
// and compared with the input first: an output that is the input itself
// (the same name, another spelling of it, a symbolic or hard link) is refused
// while the input is still intact, instead of being emptied under the sort's
// mapped view of it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pointlist/point_list_file.h"
#include "pointlist/sorvik/mapped_input.h"

namespace vornel::pointlist {

enum class OutputOpen { opened, failed, is_the_input };

inline bool same_file(const struct stat& info, const FileIdentity& input) {
  return FileIdentity{info.st_dev, info.st_ino} == input;
}

// Opens `path` for writing into `out`, emptied only once it is known not to
// be `input`. On `failed`, errno tells why.
inline OutputOpen open_sorted_output(const char* path, const FileIdentity& input, FileHandle& out) {
  // Checked before the open too: opening a pipe that is the input would wait
  // for a reader that never comes.
  struct stat info {};
  if (::stat(path, &info) == 0 && same_file(info, input)) return OutputOpen::is_the_input;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return OutputOpen::failed;
  // Checked again on what was opened: the name may have changed meanwhile.
  OutputOpen result = OutputOpen::opened;
  if (fstat(fd, &info) != 0)
    result = OutputOpen::failed;
  else if (same_file(info, input))
    result = OutputOpen::is_the_input;
  else if (S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0)
    result = OutputOpen::failed;
  if (result == OutputOpen::opened) out.reset(fdopen(fd, "w"));
  if (result != OutputOpen::opened || !out) {
    const int error = errno;  // the caller reports why
    ::close(fd);
    errno = error;
    return result == OutputOpen::opened ? OutputOpen::failed : result;
  }
  return result;
}

}  // namespace vornel::pointlist
