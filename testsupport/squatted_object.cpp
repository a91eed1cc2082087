#include "testsupport/squatted_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace vornel::testing {

namespace {

constexpr uid_t kNobody = 65534;

// Runs in a child: becomes the other user where it can and makes the object.
int make_as_other_user(const std::string& name, std::size_t size) {
  if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 2;
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return 3;
  if (fchmod(fd, 0666) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return 4;
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return 5;
  std::memset(data, SquattedObject::kPattern, size);
  return 0;
}

// True when `name` still leads to the object open as `fd`; the name may
// have been removed and given to an object of ours since.
bool still_named(const std::string& name, int fd) {
  struct stat ours {
  }, now{};
  const int named = shm_open(name.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (named < 0) return false;
  const bool same =
      fstat(fd, &ours) == 0 && fstat(named, &now) == 0 && ours.st_dev == now.st_dev && ours.st_ino == now.st_ino;
  close(named);
  return same;
}

}  // namespace

SquattedObject::SquattedObject(std::string name, std::size_t size) : name_(std::move(name)), size_(size) {
  shm_unlink(name_.c_str());
  const pid_t child = fork();
  if (child == 0) _exit(make_as_other_user(name_, size_));
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
  fd_ = shm_open(name_.c_str(), O_RDONLY, 0);
  if (fd_ < 0) return;
  void* view = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0);
  if (view != MAP_FAILED) view_ = static_cast<const unsigned char*>(view);
}

SquattedObject::~SquattedObject() {
  if (fd_ >= 0 && still_named(name_, fd_)) shm_unlink(name_.c_str());
  if (view_ != nullptr) munmap(const_cast<unsigned char*>(view_), size_);
  if (fd_ >= 0) close(fd_);
}

bool SquattedObject::untouched() const {
  struct stat info {};
  if (!valid() || fstat(fd_, &info) != 0 || static_cast<std::size_t>(info.st_size) != size_) return false;
  for (std::size_t i = 0; i < size_; ++i)
    if (view_[i] != kPattern) return false;
  return true;
}

}  // namespace vornel::testing
