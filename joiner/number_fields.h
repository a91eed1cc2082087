// The number fields of the options' values, by the names the option
// reference gives them. A field that is given but is no number (or no finite
// one) is refused before anything runs, where it used to be read as 0 or as
// infinity; a field the option does not use, and a size that is replaced
// because it is not above 0, draw a warning (which -strict makes stop).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::joiner {

struct NumberFieldCheck {
  // One line naming the option, the field and the value, when refused.
  std::optional<std::string> refusal;
  std::vector<std::string> warnings;
};

// Checks `value` as the value of `option` (as matched in the option table);
// an option without number fields passes as it is.
NumberFieldCheck check_number_fields(std::string_view option, std::string_view value);

}  // namespace vornel::joiner
