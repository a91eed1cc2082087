/*
 * Recognises a lone help or version argument and writes texts to standard output, turning a failed
 * write or flush into status 1. print_version builds its one line and reuses print_help to write
 * it.
 */
#include "help/help_request.h"

#include <cstdio>
#include <string>

namespace vornel::help {

bool asks_for_help(int argc, const char* const* argv, ShortOption short_option) {
  if (argc != 2 || argv == nullptr || argv[1] == nullptr) return false;
  const std::string_view arg = argv[1];
  // "-h" counts only when the program gives it no meaning of its own.
  return arg == "--help" || (arg == "-h" && short_option == ShortOption::asks_for_help);
}

bool asks_for_version(int argc, const char* const* argv) {
  return argc == 2 && argv != nullptr && argv[1] != nullptr && std::string_view(argv[1]) == "--version";
}

std::string_view version() { return VORNEL_VERSION; }

int print_version(std::string_view program) {
  const std::string line = std::string(program) + " " + std::string(version()) + "\n";
  return print_help(line);
}

int print_help(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace vornel::help
