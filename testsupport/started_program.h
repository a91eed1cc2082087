// A program started from a test that runs while the test watches it: the
// test finds the processes it started, signals them and waits for its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/run_program.h"

namespace vornel::testing {

class StartedProgram {
 public:
  // Starts `program` like run_program; its output goes to a file of its own.
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& working_dir,
                 const std::vector<std::pair<std::string, std::string>>& env = {});
  // Kills and reaps the program when it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool has_ended();
  // Waits for the end; the exit status is -1 when a signal ended it.
  ProgramResult wait();
  int end_signal() const { return end_signal_; }
  std::string output_so_far() const;

 private:
  pid_t pid_ = 0;
  std::filesystem::path output_;
  bool reaped_ = false;
  int exit_status_ = -1;
  int end_signal_ = 0;
};

// Running processes below `root` (children, their children, ...), from
// /proc; those whose command name is `name`.
std::vector<pid_t> descendants(pid_t root);
std::vector<pid_t> descendants_named(pid_t root, const std::string& name);

// True once `pid` has ended: gone, or a zombie nobody has reaped yet.
bool process_ended(pid_t pid);

// Polls `condition` every few milliseconds until it holds or `limit` passes.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace vornel::testing
