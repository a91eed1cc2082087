/*
 * Writes the one-line commit record through a fresh file. It creates the file exclusively, writes
 * the line in as many writes as it takes, syncs the file, closes it, then syncs the folder that
 * holds it so the new name lasts too. The first failing step's errno is kept, and the partial file
 * is removed.
 */
#include "host/database/commit_journal.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace vornel::host::database {

namespace {

int sync_folder_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  // The folder of the path: "runs/j.rec" gives "runs", "/j.rec" gives "/", and a bare "j.rec"
  // gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int status = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return status;
}

}  // namespace

int write_commit_journal(const std::string& path, std::string_view transaction_id) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const std::string line =
      "transaction " + (transaction_id.empty() ? std::string("none") : std::string(transaction_id)) + "\n";
  int status = 0;
  std::size_t written = 0;
  while (status == 0 && written < line.size()) {
    const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing would loop forever, so it ends the loop as EIO.
    if (n <= 0)
      status = n < 0 ? errno : EIO;
    else
      written += static_cast<std::size_t>(n);
  }
  if (status == 0 && ::fsync(fd) != 0) status = errno;
  if (::close(fd) != 0 && status == 0) status = errno;
  if (status == 0) status = sync_folder_of(path);
  // A record that is not complete on the disk must not be read as one.
  if (status != 0) ::unlink(path.c_str());
  return status;
}

}  // namespace vornel::host::database
