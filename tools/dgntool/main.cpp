// dgntool: builds design files and element list files from text
// descriptions, dumps design files element by element, summarises and draws
// them.
//
// Options may stand before or after the file names ("--" ends them). Every
// failure is one line on standard error, "dgntool: NAME: reason", and a
// non-zero exit status.

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "help/help_request.h"
#include "help/help_texts.h"
#include "tools/dgnmake/description.h"
#include "tools/dgnmake/design_file_builder.h"
#include "tools/dgnmake/list_file_builder.h"
#include "tools/dgntool/element_dump.h"
#include "tools/dgntool/file_io.h"
#include "tools/dgntool/info_report.h"
#include "tools/dgntool/render_command.h"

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

// The words after the command: the file names and the options among them.
struct Arguments {
  std::vector<std::string> files;
  bool json = false;
  // render's options, which take a value: "--width 800" or "--width=800".
  std::optional<std::string> before;
  std::optional<std::string> levels;
  std::optional<std::string> width;
  std::optional<std::string> flags;
  std::string unknown_option;  // the first option no command takes
  std::string missing_value;   // the first option given without its value

  bool any_render_option() const { return before || levels || width || flags; }
};

// The field of a render option named `word` ("--levels" or "--levels=..."),
// and where its value begins in the word; null when it is none of them.
std::optional<std::string>* render_option(Arguments& a, const std::string& word, std::size_t& value_at) {
  for (auto [name, field] :
       {std::pair{"--before", &a.before}, {"--levels", &a.levels}, {"--width", &a.width}, {"--flags", &a.flags}}) {
    const std::string n(name);
    if (word == n || word.starts_with(n + "=")) {
      value_at = word.size() > n.size() ? n.size() + 1 : std::string::npos;
      return field;
    }
  }
  return nullptr;
}

Arguments split_arguments(const std::vector<std::string>& words) {
  Arguments a;
  bool options_end = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::size_t value_at = std::string::npos;
    if (options_end || w.size() < 2 || w[0] != '-') {
      a.files.push_back(w);
    } else if (w == "--") {
      options_end = true;
    } else if (w == "--json") {
      a.json = true;
    } else if (std::optional<std::string>* field = render_option(a, w, value_at)) {
      if (value_at != std::string::npos) {
        *field = w.substr(value_at);
      } else if (i + 1 < words.size()) {
        *field = words[++i];
      } else if (a.missing_value.empty()) {
        a.missing_value = w;
      }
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

int info(const std::string& path, bool json) {
  std::vector<std::uint8_t> bytes;
  if (const std::string why = vornel::dgntool::read_whole_file(path, bytes); !why.empty())
    return fail(path, "cannot read: " + why, kInputError);
  try {
    const vornel::dgntool::SummaryReading reading = vornel::dgntool::summarize_design_file(bytes, path, std::cerr);
    // As the dump lists the elements before any damage, the summary counts them.
    if (reading.summary) {
      vornel::dgntool::write_summary(
          *reading.summary, json ? vornel::dgntool::DumpFormat::json : vornel::dgntool::DumpFormat::text, std::cout);
    }
    std::cout.flush();
    return reading.status;
  } catch (const std::exception& e) {
    return fail(path, e.what(), kInputError);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kDgntoolHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("dgntool");
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (words.empty()) return usage();
  const std::string& command = words[0];
  const Arguments a = split_arguments({words.begin() + 1, words.end()});
  const bool is_dump = command == "dump";
  const bool is_info = command == "info";
  const bool is_render = command == "render";
  if (!is_dump && !is_info && !is_render && command != "make" && command != "make-list") return usage();
  if (!a.unknown_option.empty()) return fail(a.unknown_option, "unknown option", kUsage);
  if (!a.missing_value.empty()) return fail(a.missing_value, "needs a value", kUsage);
  if (a.json && !is_dump && !is_info) return fail("--json", "only dump and info take this option", kUsage);
  if (a.any_render_option() && !is_render) {
    const char* option = a.before ? "--before" : a.levels ? "--levels" : a.width ? "--width" : "--flags";
    return fail(option, "only render takes this option", kUsage);
  }
  if (is_render) {
    if (a.files.size() != 2) return usage();
    return vornel::dgntool::render({a.files[0], a.files[1], a.before, a.levels, a.width, a.flags});
  }
  if (is_dump) return a.files.size() == 1 ? dump(a.files[0], a.json) : usage();
  if (is_info) return a.files.size() == 1 ? info(a.files[0], a.json) : usage();
  if (a.files.size() != 2) return usage();
  return make(a.files[0], a.files[1], command == "make-list");
}
