#pragma once
// Runs a shell command for dgntool's tests and keeps what it printed
// (standard output and error together) and its exit status.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vornel::dgntool::testing {

struct Output {
  int status = -1;
  std::string out;
};

inline Output run(const std::string& command) {
  Output r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace vornel::dgntool::testing
