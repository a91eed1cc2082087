/*
 * Builds the name prefixes that a run's shared-memory objects would have. It returns every entry
 * of /dev/shm whose name starts with one of them.
 */
#include "testsupport/run_objects.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vornel::testing {
namespace {

std::string hex_name(const char* format, unsigned long value) {
  char name[64];
  // Each format prints a fixed prefix and a hex number, which fits well within the 64-byte buffer.
  std::snprintf(name, sizeof name, format, value);
  return name;
}

// Queue keys are tried upward from client + 0x10000; a run takes one of the
// first few unless others hold them.
constexpr unsigned long kKeysLookedAt = 8;

}  // namespace

std::vector<std::string> objects_of_run(pid_t client, const std::vector<pid_t>& hosts) {
  const auto self = static_cast<unsigned long>(client);
  std::vector<std::string> prefixes = {hex_name("p1Event%08lx", self), hex_name("p2Event%08lx", self)};
  for (unsigned long n = 1; n <= kKeysLookedAt; ++n)
    for (const char* format : {"qMem%08lx", "qMtex%08lx", "qEvnt%08lx_"})
      prefixes.push_back(hex_name(format, (self + 0x10000ul * n) & 0xFFFFFFFFul));
  for (pid_t host : hosts) prefixes.push_back(hex_name("dgnTcb%08lx", static_cast<unsigned long>(host)));
  std::vector<std::string> found;
  std::error_code error;
  // With the error_code form, a missing /dev/shm yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    for (const std::string& prefix : prefixes)
      if (name.starts_with(prefix)) found.push_back(name);
  }
  return found;
}

std::vector<pid_t> hosts_in_run_record(const std::filesystem::path& record) {
  std::vector<pid_t> hosts;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what;
    long pid = 0;
    // A line counts only when its first word is start and its second parses as a number; other
    // lines are skipped.
    if (words >> what >> pid && what == "start") hosts.push_back(static_cast<pid_t>(pid));
  }
  return hosts;
}

}  // namespace vornel::testing
