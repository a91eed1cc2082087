/*
 * Starts built programs with posix_spawn, with standard output and error joined on one descriptor
 * and standard input taken from /dev/null. run_program gives spawn_program the write end of a
 * pipe, reads the pipe to end of file, and only then waits. TempDir and the file helpers give
 * tests a scratch folder.
 */
#include "testsupport/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vornel::testing {

namespace {

std::filesystem::path resolve(const std::string& program) {
  // Any slash makes the name a path as given; a bare name is looked up in VORNEL_BIN_DIR.
  if (program.find('/') != std::string::npos) return program;
  return std::filesystem::path(VORNEL_BIN_DIR) / program;
}

}  // namespace

pid_t spawn_program(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& working_dir,
                    const std::vector<std::pair<std::string, std::string>>& env, int output_fd) {
  const std::string path = resolve(program).string();
  std::vector<std::string> argv_text{path};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv holds pointers into argv_text, so argv_text must not change size afterwards.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // Matching name plus = keeps HOME from removing an inherited HOMEDIR entry. Each overriding
    // name drops its inherited entry, and its new value is appended below.
    for (const auto& [name, value] : env) replaced |= entry.rfind(name + "=", 0) == 0;
    if (!replaced) env_text.push_back(entry);
  }
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_fd, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  pid_t pid = 0;
  // posix_spawn reports failure as its return value, not through errno.
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + path);
  return pid;
}

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& working_dir,
                          const std::vector<std::pair<std::string, std::string>>& env) {
  std::array<int, 2> pipe_fds{};
  // Close-on-exec keeps the original pipe ends out of the child; only the duplicated standard
  // output and error stay open there.
  if (pipe2(pipe_fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = 0;
  try {
    pid = spawn_program(program, args, working_dir, env, pipe_fds[1]);
  } catch (...) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    throw;
  }
  // Without closing the parent's write end, read would never see end of file.
  close(pipe_fds[1]);

  ProgramResult result;
  std::array<char, 65536> chunk{};
  ssize_t n = 0;
  // Reading before waitpid keeps a child that fills the pipe from blocking forever.
  while ((n = read(pipe_fds[0], chunk.data(), chunk.size())) > 0)
    result.output.append(chunk.data(), static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal leaves exit_status at -1.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace vornel::testing
