#pragma once
// The levels of each kind of flag, as the joiner reads them from its own
// options: given to render with --flags, or recorded by the run driver.

#include <string>
#include <variant>
#include <vector>

#include "tools/render/flag_key.h"

namespace vornel::dgntool {

// The words of --flags' value: cut at blanks, as a shell would cut options
// without quotes (no flag option takes a value with a blank).
std::vector<std::string> option_words(const std::string& text);

// The key of the flags that `options` place, or the reason, one line, that
// the joiner refuses them.
std::variant<render::FlagKey, std::string> flag_key_of_options(const std::vector<std::string>& options);

}  // namespace vornel::dgntool
