// The console sink of the toolkit and of the programs built on it: printf-style
// text written to the stream the caller hands in (standard output in the
// programs, a string stream in tests). The messages are C format strings,
// kept byte for byte.
#pragma once

#include <cstdarg>
#include <ostream>

namespace vornel::toolkit {

void print(std::ostream& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void vprint(std::ostream& out, const char* format, std::va_list args) __attribute__((format(printf, 2, 0)));

}  // namespace vornel::toolkit
