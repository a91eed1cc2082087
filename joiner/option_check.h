// The check before a run: the driver starts the joiner with --check-options
// and the run's command line before the extractor runs. The joiner reads and
// checks the options as a run would and ends with their message and status,
// touching no design file, run file or database.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "joiner/command_line.h"
#include "joiner/run_environment.h"

namespace vornel::joiner {

inline constexpr std::string_view kCheckOptionsFlag = "--check-options";

// Set by the driver for the run after a passing check: the warnings were
// printed by the check and are not repeated.
inline constexpr const char* kOptionsCheckedVariable = "QBT_options_checked";

// Removes every `flag` from `args`; whether there was one.
[[nodiscard]] bool take_flag(std::vector<std::string_view>& args, std::string_view flag);

// The environment of a check: the variables the driver sets only once the
// extractor has run (run identity, dimension, the list's design file, the
// next node row) read as harmless stand-ins when they are not set. A missing
// dimension reads as 3, so the 2-D check waits for the run.
[[nodiscard]] EnvLookup check_environment(EnvLookup real);

// Prints each warning as one line "vornel: warning: ..." to `err` (unless
// `quiet`) and, with -strict, the stop. Returns the exit status when -strict
// stops the run.
[[nodiscard]] std::optional<int> report_option_notes(const OptionNotes& notes, bool quiet, std::ostream& err);

}  // namespace vornel::joiner
