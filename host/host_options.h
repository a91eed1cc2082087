#pragma once
// The host's command line:
//   dgnhost -client TASK DESIGNFILE [-cCACHE]   (as a client library starts it)
//   dgnhost DESIGNFILE                          (by hand; tools join it)
//   dgnhost --sweep                             (removes what ended processes left)
//   dgnhost --help (its text: docs/options/dgnhost.md)

#include <optional>
#include <string>
#include <vector>

namespace vornel::host {

struct HostOptions {
  bool help = false;
  bool sweep = false;
  bool started_by_client = false;
  std::string task_name;
  std::string design_file;
  std::optional<std::string> cache;
};

// Parses the arguments after the program name. On a usage error returns
// nullopt and sets `error`.
std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args, std::string& error);

}  // namespace vornel::host
