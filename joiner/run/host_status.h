// Reporting what the host answers: the library's text for a failed
// request's status, and the graphic-group reset after each placement.
#pragma once

#include <cstdint>
#include <ostream>

#include "joiner/run/run_context.h"

namespace vornel::joiner {

// Prints the library's text for `status` after the console's own output.
void print_library_text(std::ostream& out, std::int16_t status);

// Resets the design file's graphic group to the one the run started with,
// as after every placement the joiner makes. A refused reset is printed
// with the library's text and the run goes on; the next placement resets
// again.
void reset_graphic_group(const RunContext& run);

}  // namespace vornel::joiner
