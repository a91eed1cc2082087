/*
 * Lets the client library fill a zeroed buffer with the status's text, then prints it and a line
 * feed to the console.
 */
#include "toolkit/output/library_error.h"

#include <array>

#include "client/session/session.h"
#include "toolkit/console/console_print.h"

namespace vornel::toolkit {

void print_library_error(std::ostream& console, int16_t status) {
  std::array<char, client::kErrorTextBytes> text{};
  client::get_error(text.data(), &status);
  print(console, "%s\n", text.data());
}

}  // namespace vornel::toolkit
