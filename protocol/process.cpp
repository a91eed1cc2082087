/*
 * Tracks processes on Linux through pidfds and /proc. A pidfd shows whether a process has ended
 * even when it is not our child, and the start time in /proc/PID/stat tells a process apart from a
 * later one given the same pid. ProcessHandle owns a pid and its pidfd and is move-only. For a
 * spawned child, has_ended reaps with waitpid and records the exit status or signal; for a watched
 * process it polls the pidfd. wait_for_end and kill_and_reap are built on has_ended.
 */
#include "protocol/process.h"

#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

extern char** environ;

namespace vornel::protocol {

namespace {

// Returns -1 and sets errno on failure, for example ESRCH when no process has that pid.
int open_pidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool pidfd_readable(int pidfd, int timeout_ms) {
  pollfd entry{pidfd, POLLIN, 0};
  int rc;
  // A pidfd becomes readable once its process has ended. A timeout of 0 checks without blocking,
  // and a negative one waits without limit; an error or a timeout gives false.
  do rc = poll(&entry, 1, timeout_ms);
  while (rc < 0 && errno == EINTR);
  return rc > 0;
}

}  // namespace

namespace {

// getpid() is a system call; posts stamp every message with it. The cache
// is dropped in a forked child.
std::atomic<pid_t> cached_pid{0};
void forget_cached_pid() { cached_pid.store(0, std::memory_order_relaxed); }

}  // namespace

pid_t current_process_id() {
  pid_t pid = cached_pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    // The static registers the fork handler only once. In a child it zeroes the cache, so the
    // child's next call reads its own pid and not its parent's.
    static const bool registered = pthread_atfork(nullptr, nullptr, forget_cached_pid) == 0;
    (void)registered;
    pid = getpid();
    cached_pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool process_alive(pid_t pid) {
  if (pid <= 0) return false;
  int pidfd = open_pidfd(pid);
  // Only ESRCH proves that the process is gone; any other failure, such as running out of
  // descriptors, counts as alive.
  if (pidfd < 0) return errno != ESRCH;
  bool ended = pidfd_readable(pidfd, 0);
  close(pidfd);
  return !ended;
}

std::uint64_t process_start_time(pid_t pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // The command name in parentheses may hold spaces; fields count from the
  // state letter after its closing parenthesis, which is field 3.
  const std::size_t close_paren = line.rfind(')');
  if (close_paren == std::string::npos) return 0;
  std::istringstream fields(line.substr(close_paren + 1));
  std::string field;
  // Reads fields 3 through 22 and leaves field 22 in `field`; a line with fewer fields gives 0.
  for (int number = 3; number <= 22; ++number)
    if (!(fields >> field)) return 0;
  return std::strtoull(field.c_str(), nullptr, 10);
}

bool same_process_alive(pid_t pid, std::uint64_t start_time) {
  if (!process_alive(pid)) return false;
  return start_time == 0 || process_start_time(pid) == start_time;
}

ProcessHandle::~ProcessHandle() { release(); }

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      child_(std::exchange(other.child_, false)),
      ended_(std::exchange(other.ended_, false)),
      end_(std::exchange(other.end_, std::nullopt)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, 0);
    pidfd_ = std::exchange(other.pidfd_, -1);
    child_ = std::exchange(other.child_, false);
    ended_ = std::exchange(other.ended_, false);
    end_ = std::exchange(other.end_, std::nullopt);
  }
  return *this;
}

int ProcessHandle::spawn(const std::vector<std::string>& argv, ProcessHandle& out) {
  if (argv.empty()) return EINVAL;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // args[0] is used as a path, with no PATH search; the argv strings only need to live until the
  // call returns.
  int error = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (error != 0) return error;
  // The old process in `out` is released only once the spawn has succeeded, so a failed spawn
  // leaves `out` as it was.
  out.release();
  out.pid_ = pid;
  out.pidfd_ = open_pidfd(pid);
  out.child_ = true;
  return 0;
}

ProcessHandle ProcessHandle::watch(pid_t pid) {
  ProcessHandle handle;
  handle.pid_ = pid;
  handle.pidfd_ = open_pidfd(pid);
  if (handle.pidfd_ < 0) handle.ended_ = true;  // no such process any more
  return handle;
}

bool ProcessHandle::has_ended() {
  if (ended_ || pid_ <= 0) return true;
  if (child_) {
    int status = 0;
    pid_t rc;
    do rc = waitpid(pid_, &status, WNOHANG);
    while (rc < 0 && errno == EINTR);
    if (rc == 0) return false;
    // A negative rc, such as ECHILD, also counts as ended, but end_ stays empty.
    ended_ = true;
    if (rc == pid_) {
      ProcessEnd how;
      if (WIFSIGNALED(status))
        how.signal = WTERMSIG(status);
      else
        how.exit_status = WEXITSTATUS(status);
      end_ = how;
    }
    return true;
  }
  ended_ = pidfd_ < 0 || pidfd_readable(pidfd_, 0);
  return ended_;
}

bool ProcessHandle::wait_for_end(int timeout_ms) {
  if (has_ended()) return true;
  if (pidfd_ >= 0) {
    // Whatever poll returns, has_ended decides the result, and it reaps a child that ended within
    // the timeout.
    pidfd_readable(pidfd_, timeout_ms);
    return has_ended();
  }
  // Without a pidfd there is nothing to block on, so this returns false at once, whatever the
  // timeout.
  return false;
}

void ProcessHandle::kill_and_reap() {
  if (pid_ > 0 && !has_ended()) {
    ::kill(pid_, SIGKILL);
    // Waits at most 5 s; for a child, the has_ended inside the wait does the reaping.
    wait_for_end(5000);
  }
}

void ProcessHandle::release() {
  if (pidfd_ >= 0) close(pidfd_);
  pidfd_ = -1;
  pid_ = 0;
  child_ = false;
  ended_ = false;
  end_.reset();
}

}  // namespace vornel::protocol
