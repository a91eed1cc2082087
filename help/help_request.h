#pragma once
// Whether a command line asks for the program's --help text, and printing
// it. The texts themselves are made from docs/options (help/help_texts.h).

#include <string_view>

namespace vornel::help {

// What "-h" alone means to a program: a request for help, or an option of
// its own whose text and status stay as they are.
enum class ShortOption { asks_for_help, has_own_meaning };

// True when the only argument after the program name is "--help", or "-h"
// where `short_option` makes it a request for help. A help word among other
// arguments is left to the program's own option reading: the run driver
// hands every tool the same command line.
bool asks_for_help(int argc, const char* const* argv, ShortOption short_option);

// Writes `text` to standard output; the exit status of a help request, 0,
// or 1 when the text could not be written.
int print_help(std::string_view text);

// True when the only argument after the program name is "--version".
bool asks_for_version(int argc, const char* const* argv);

// Writes "PROGRAM VERSION" (the project's version) on one line to standard
// output; 0, or 1 when it could not be written.
int print_version(std::string_view program);

// The project's version, as the build gives it ("5.6").
std::string_view version();

}  // namespace vornel::help
