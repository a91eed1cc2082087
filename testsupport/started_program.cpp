/*
 * Runs a program in the background with its output going to a temporary file, so a test can read
 * output while the program runs and reap it once. reaped_ records that waitpid has succeeded, so
 * later calls neither wait again nor signal a pid that may since have been reused. The process
 * helpers read /proc to find a program's live descendants.
 */
#include "testsupport/started_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace vornel::testing {

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& working_dir,
                               const std::vector<std::pair<std::string, std::string>>& env) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornel-output-XXXXXX").string();
  // Close-on-exec keeps this descriptor out of the child except as its duplicated standard output
  // and error.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp failed");
  output_ = pattern;
  try {
    pid_ = spawn_program(program, args, working_dir, env, fd);
  } catch (...) {
    close(fd);
    std::filesystem::remove(output_);
    throw;
  }
  close(fd);
}

StartedProgram::~StartedProgram() {
  if (!reaped_) {
    // An unreaped child is killed and then reaped, so no zombie outlives the test.
    kill(pid_, SIGKILL);
    wait();
  }
  std::error_code ignored;
  std::filesystem::remove(output_, ignored);
}

bool StartedProgram::has_ended() {
  if (reaped_) return true;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, which counts as not ended.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  reaped_ = true;
  if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
  return true;
}

ProgramResult StartedProgram::wait() {
  if (!reaped_) {
    int status = 0;
    // A signal that interrupts the wait makes it retry.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
  }
  return {exit_status_, output_so_far()};
}

std::string StartedProgram::output_so_far() const { return read_file(output_); }

namespace {

// The process's state letter from /proc/PID/stat; 0 when it is gone.
char process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  // The name in parentheses may itself contain ) or spaces, so the last ) is used. In "42 (a b) S
  // 1", the state S is two characters after it.
  const auto close_paren = line.rfind(')');
  return close_paren != std::string::npos && close_paren + 2 < line.size() ? line[close_paren + 2] : 0;
}

// The children of every thread of `pid`.
std::vector<pid_t> children(pid_t pid) {
  std::vector<pid_t> found;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  // Each thread lists its own children, so the children files of all threads of the process are
  // read.
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "children");
    long child = 0;
    while (in >> child) found.push_back(static_cast<pid_t>(child));
  }
  return found;
}

std::string command_name(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

std::vector<pid_t> descendants(pid_t root) {
  std::vector<pid_t> found;
  std::vector<pid_t> pending = children(root);
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    const char state = process_state(pid);
    // Gone or zombie processes are not reported, and their children are not looked for.
    if (state == 0 || state == 'Z') continue;
    found.push_back(pid);
    const std::vector<pid_t> below = children(pid);
    pending.insert(pending.end(), below.begin(), below.end());
  }
  return found;
}

std::vector<pid_t> descendants_named(pid_t root, const std::string& name) {
  std::vector<pid_t> found;
  for (pid_t pid : descendants(root))
    if (command_name(pid) == name) found.push_back(pid);
  return found;
}

bool process_ended(pid_t pid) {
  const char state = process_state(pid);
  return state == 0 || state == 'Z' || state == 'X';
}

}  // namespace vornel::testing
