// dgntool: builds design files and element list files from text
// descriptions, and dumps design files element by element.
//
// Options may stand before or after the file names ("--" ends them). Every
// failure is one line on standard error, "dgntool: NAME: reason", and a
// non-zero exit status.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "help/help_request.h"
#include "help/help_texts.h"
#include "tools/dgnmake/description.h"
#include "tools/dgnmake/design_file_builder.h"
#include "tools/dgnmake/list_file_builder.h"
#include "tools/dgntool/element_dump.h"
#include "tools/dgntool/file_io.h"

namespace {

constexpr int kUsage = 1;
constexpr int kInputError = 2;
constexpr int kOutputError = 4;

int usage() {
  std::cerr << vornel::help::kDgntoolUsage;
  return kUsage;
}

int fail(const std::string& name, const std::string& reason, int status) {
  std::cerr << "dgntool: " << name << ": " << reason << '\n';
  return status;
}

// The words after the command: the file names and the flags among them.
struct Arguments {
  std::vector<std::string> files;
  bool json = false;
  std::string unknown_option;  // the first option no command takes
};

Arguments split_arguments(const std::vector<std::string>& words) {
  Arguments a;
  bool options_end = false;
  for (const std::string& w : words) {
    if (options_end || w.size() < 2 || w[0] != '-') {
      a.files.push_back(w);
    } else if (w == "--") {
      options_end = true;
    } else if (w == "--json") {
      a.json = true;
    } else if (a.unknown_option.empty()) {
      a.unknown_option = w;
    }
  }
  return a;
}

int make(const std::string& description, const std::string& output, bool list) {
  std::vector<std::uint8_t> text;
  if (const std::string why = vornel::dgntool::read_whole_file(description, text); !why.empty())
    return fail(description, "cannot read: " + why, kInputError);
  std::vector<std::uint8_t> file;
  try {
    const std::string source(text.begin(), text.end());
    file = list ? vornel::dgnmake::make_list_file(source) : vornel::dgnmake::make_design_file(source);
  } catch (const std::exception& e) {  // a DescriptionError names the line
    return fail(description, e.what(), kInputError);
  }
  if (const std::string why = vornel::dgntool::replace_file(output, file); !why.empty())
    return fail(output, "cannot write: " + why, kOutputError);
  return 0;
}

int dump(const std::string& path, bool json) {
  std::vector<std::uint8_t> bytes;
  if (const std::string why = vornel::dgntool::read_whole_file(path, bytes); !why.empty())
    return fail(path, "cannot read: " + why, kInputError);
  try {
    const int status = vornel::dgntool::dump_design_file(
        bytes, path, json ? vornel::dgntool::DumpFormat::json : vornel::dgntool::DumpFormat::text, std::cout,
        std::cerr);
    std::cout.flush();
    return status;
  } catch (const std::exception& e) {
    std::cout.flush();
    return fail(path, e.what(), kInputError);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kDgntoolHelp);
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (words.empty()) return usage();
  const std::string& command = words[0];
  const Arguments a = split_arguments({words.begin() + 1, words.end()});
  const bool is_dump = command == "dump";
  if (!is_dump && command != "make" && command != "make-list") return usage();
  if (!a.unknown_option.empty()) return fail(a.unknown_option, "unknown option", kUsage);
  if (a.json && !is_dump) return fail("--json", "only dump takes this option", kUsage);
  if (is_dump) return a.files.size() == 1 ? dump(a.files[0], a.json) : usage();
  if (a.files.size() != 2) return usage();
  return make(a.files[0], a.files[1], command == "make-list");
}
