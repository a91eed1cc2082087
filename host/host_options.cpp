/*
 * Turns the arguments after the program name into `HostOptions`, checking them in one pass. A help
 * flag or a lone `--sweep` returns at once. Every other argument is either an option or a
 * positional. After the loop, the positional count must match the mode: two for `-client` (task,
 * then file), one otherwise.
 */
#include "host/host_options.h"

namespace vornel::host {

std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args, std::string& error) {
  HostOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg == "--sweep") {
      // `--sweep` is accepted only as the sole argument, whatever comes before or after it.
      if (args.size() != 1) {
        error = "--sweep takes no other argument";
        return std::nullopt;
      }
      options.sweep = true;
      return options;
    }
    if (arg == "-client") {
      options.started_by_client = true;
    } else if (arg.rfind("-c", 0) == 0) {
      options.cache = arg.substr(2);
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  const std::size_t wanted = options.started_by_client ? 2 : 1;
  if (positional.size() != wanted) {
    error = options.started_by_client ? "-client needs a task name and a design file" : "one design file expected";
    return std::nullopt;
  }
  if (options.started_by_client) options.task_name = positional[0];
  // In both modes the design file is the last positional.
  options.design_file = positional.back();
  return options;
}

}  // namespace vornel::host
