/*
 * Builds the joiner's run configuration in one pass. The two shorter overloads supply a throwaway
 * notes record and standard error. The full overload resets diag, prints the banner, reads the
 * options, derives settings and warns about level choices. It returns a RunExit as soon as reading
 * or deriving stops.
 */
#include "joiner/command_line.h"

#include <iostream>
#include <utility>

#include "joiner/derived_settings.h"
#include "joiner/diag.h"
#include "joiner/option_table.h"
#include "joiner/option_warnings.h"
#include "joiner/usage.h"

namespace vornel::joiner {

std::variant<RunConfig, RunExit> configure_run(std::span<const std::string_view> args, const EnvLookup& env,
                                               std::ostream& out) {
  OptionNotes notes;
  return configure_run(args, env, out, notes);
}

std::variant<RunConfig, RunExit> configure_run(std::span<const std::string_view> args, const EnvLookup& env,
                                               std::ostream& out, OptionNotes& notes) {
  return configure_run(args, env, out, notes, std::cerr);
}

std::variant<RunConfig, RunExit> configure_run(std::span<const std::string_view> args, const EnvLookup& env,
                                               std::ostream& out, OptionNotes& notes, std::ostream& err) {
  diag = 0;
  RunConfig cfg;
  ReadState state;
  const RunEnvironment environment(env);
  print_start_banner(out);
  if (auto stop = read_options(args, environment, out, err, cfg, state)) return RunExit{*stop};
  // Set before derive_settings, so a run that stops there still reports whether -strict was given.
  notes.strict = state.strict;
  if (auto stop = derive_settings(cfg, state, environment, out)) return RunExit{*stop};
  warn_level_selection(cfg, state);
  // Moved last, after warn_level_selection has seen state; a run stopped earlier leaves
  // notes.warnings empty.
  notes.warnings = std::move(state.warnings);
  return cfg;
}

}  // namespace vornel::joiner
