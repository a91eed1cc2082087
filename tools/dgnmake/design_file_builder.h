#pragma once
// Assembles a whole design file: the header element holding the control
// block image, the elements, and the end-of-design mark.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dgnmake/description.h"

namespace vornel::dgnmake {

// The header element: type 9, level 8, 768 words, laid out as
// format/design_header.h describes.
std::vector<std::uint8_t> design_header_element(const DesignDescription& description);

// The complete file.
std::vector<std::uint8_t> build_design_file(const DesignDescription& description);

// Parses `text` and builds the file; throws DescriptionError.
std::vector<std::uint8_t> make_design_file(const std::string& text);

}  // namespace vornel::dgnmake
