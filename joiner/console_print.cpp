/*
 * Forwards a printf-style format and its variadic arguments to toolkit::vprint on the given
 * stream.
 */
#include "joiner/console_print.h"

#include <cstdarg>

#include "toolkit/console/console_print.h"

namespace vornel::joiner {

void print(std::ostream& out, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  toolkit::vprint(out, format, args);
  va_end(args);
}

}  // namespace vornel::joiner
