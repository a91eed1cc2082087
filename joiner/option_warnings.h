// Warnings about values the joiner accepts but replaces or that can select
// nothing: one line each, naming the option and what will happen. They are
// gathered while the options are read and printed to standard error by the
// program; -strict makes them stop the run.
#pragma once

#include <string_view>

#include "joiner/option_context.h"

namespace vornel::joiner {

// A flag option's level field (`field`, as given) was replaced by `used`
// because it is not a level 1..63; `flags` says what is placed there.
void warn_flag_level(OptionContext& ctx, std::string_view field, std::int16_t used, std::string_view flags);

// After all options: a level list (-ll) that selects no level 1..63, and flags
// that go on a level the list selects as input. Not in a list run (-U),
// whose extractor takes the elements the list names whatever -ll says.
void warn_level_selection(const RunConfig& cfg, ReadState& state);

}  // namespace vornel::joiner
