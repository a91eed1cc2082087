/*
 * Treats a file as read-only when no write bit is set or this process cannot write it.
 */
#include "protocol/read_only_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vornel::protocol {

bool is_read_only_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace vornel::protocol
