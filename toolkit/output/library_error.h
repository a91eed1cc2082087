// The client library's error text for a status, written to the caller's
// console instead of standard output.
#pragma once

#include <cstdint>
#include <ostream>

namespace vornel::toolkit {

// Writes the text the library gives `status` ("ERROR (%d): " and its message,
// as prt_error prints it) and a line feed.
void print_library_error(std::ostream& console, int16_t status);

}  // namespace vornel::toolkit
