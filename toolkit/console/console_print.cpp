/*
 * Formats printf-style text into the stream in two passes: one measures the text, and the second
 * fills a buffer of exactly that size.
 */
#include "toolkit/console/console_print.h"

#include <cstdio>
#include <vector>

namespace vornel::toolkit {

void vprint(std::ostream& out, const char* format, std::va_list args) {
  std::va_list measure;
  // Using a va_list consumes it, so the measuring pass works on a copy and leaves args intact for
  // the fill.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return;
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  out.write(text.data(), length);
}

void print(std::ostream& out, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  vprint(out, format, args);
  va_end(args);
}

}  // namespace vornel::toolkit
