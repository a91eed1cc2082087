// Turns the joiner's command line and environment into its run configuration.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "joiner/run_config.h"
#include "joiner/run_environment.h"

namespace vornel::joiner {

// The run ends before it starts: the message is printed, this is the status.
struct RunExit {
  int status = 0;
};

// Reads the options (args[0] is the program name), the environment, derives
// the remaining settings and checks their combinations. Every message goes to
// `out`. Sets the process-wide `diag` switch.
[[nodiscard]] std::variant<RunConfig, RunExit> configure_run(std::span<const std::string_view> args,
                                                             const EnvLookup& env, std::ostream& out);

// What the command line gives to say before the run starts: warnings about
// values that are replaced or select nothing, and whether -strict makes them
// stop the run.
struct OptionNotes {
  std::vector<std::string> warnings;
  bool strict = false;
};

// As above, and fills `notes` when the options were read. The reason an
// option or value is refused goes to `err` (standard error by default).
[[nodiscard]] std::variant<RunConfig, RunExit> configure_run(std::span<const std::string_view> args,
                                                             const EnvLookup& env, std::ostream& out,
                                                             OptionNotes& notes);
[[nodiscard]] std::variant<RunConfig, RunExit> configure_run(std::span<const std::string_view> args,
                                                             const EnvLookup& env, std::ostream& out,
                                                             OptionNotes& notes, std::ostream& err);

}  // namespace vornel::joiner
