#pragma once
// Readable names of element type codes, for people reading a summary.

#include <optional>
#include <string_view>

namespace vornel::dgntool {

// The name of type `type` ("line string", "complex chain"); none for a type
// the tool chain does not know.
std::optional<std::string_view> element_type_name(int type);

}  // namespace vornel::dgntool
