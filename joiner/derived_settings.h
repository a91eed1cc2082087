// The settings derived once every option has been read, and the checks of
// option combinations. Runs between reading the options and the run setup.
#pragma once

#include <optional>
#include <ostream>

#include "joiner/option_context.h"

namespace vornel::joiner {

// Completes `cfg`. Returns the exit status when a check stops the run; its
// message is printed to `out` by then.
[[nodiscard]] std::optional<int> derive_settings(RunConfig& cfg, const ReadState& state, const RunEnvironment& env,
                                                 std::ostream& out);

// The codes the processing stages read: 1 - out_level for a level code, and
// -sym_mode for a symbology mode (0 for explicit values). Part of
// derive_settings, and all that a reader of the flags needs of it.
void derive_codes(RunConfig& cfg);

}  // namespace vornel::joiner
