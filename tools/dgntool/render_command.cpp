#include "tools/dgntool/render_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <span>
#include <variant>
#include <vector>

#include <QGuiApplication>

#include "tools/dgntool/file_io.h"
#include "tools/dgntool/flag_key_of_options.h"
#include "tools/dgntool/run_record.h"
#include "tools/render/change_set.h"
#include "tools/render/design_reading.h"
#include "tools/render/level_list.h"
#include "tools/render/picture.h"

namespace vornel::dgntool {

namespace {

constexpr int kUsage = 1;
constexpr int kInputError = 2;
constexpr int kDamaged = 3;
constexpr int kOutputError = 4;

int fail(const std::string& name, const std::string& reason, int status) {
  std::cerr << "dgntool: " << name << ": " << reason << '\n';
  return status;
}

std::optional<int> parse_width(const std::string& word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (value < render::kSmallestWidth || value > render::kLargestWidth) return std::nullopt;
  return value;
}

// Reads and decodes one design file; the status is 0, kDamaged (the elements
// before the damage are kept, the message printed) or kInputError.
int load(const std::string& path, render::Design& design, std::vector<std::uint8_t>& bytes) {
  if (const std::string why = read_whole_file(path, bytes); !why.empty())
    return fail(path, "cannot read: " + why, kInputError);
  design = render::read_design(bytes);
  switch (design.problem) {
    case render::ReadProblem::none:
      return 0;
    case render::ReadProblem::not_a_design_file:
      return fail(path, "not a design file", kInputError);
    case render::ReadProblem::runs_past_end:
      return fail(path, "element at " + std::to_string(design.end) + " runs past the end of the file", kDamaged);
    case render::ReadProblem::no_end_mark:
      return fail(path, "no end-of-design mark", kDamaged);
  }
  return 0;
}

// Qt's own notes (no runtime folder, font fallbacks) are not the user's
// business; what Qt calls critical still reaches standard error as one line.
void qt_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "dgntool: " << text.toStdString() << '\n';
}

// The kinds of flag that --flags' joiner options place; false when the joiner
// refuses them (the message is printed).
bool read_flags_option(const std::string& text, render::FlagKey& key) {
  const std::vector<std::string> words = option_words(text);
  auto read = flag_key_of_options(words);
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    fail("--flags", "the joiner refuses these options: " + *refusal, kUsage);
    return false;
  }
  key = std::get<render::FlagKey>(read);
  if (key.empty() && !words.empty()) {
    std::cerr << "dgntool: --flags: warning: these options place no flags; flags are drawn by level\n";
  }
  return true;
}

// The kinds of flag of the run that left `design` as `bytes` hold it, from
// the driver's record; an empty key, which draws flags by level, when there
// is none that can be used (said on standard error when one is there).
render::FlagKey recorded_flag_key(const std::string& design, std::span<const std::uint8_t> bytes) {
  const RecordedOptions recorded = recorded_options(design, bytes);
  std::string unused = recorded.unused_because;
  if (recorded.words) {
    auto read = flag_key_of_options(*recorded.words);
    if (auto* key = std::get_if<render::FlagKey>(&read)) return std::move(*key);
    unused = std::get<std::string>(read);
  }
  if (!unused.empty()) {
    std::cerr << "dgntool: " << recorded.record << ": warning: the run's options are not used and flags are drawn by "
              << "level (--flags names them): " << unused << '\n';
  }
  return {};
}

bool draws_anything(const render::Design& design, const render::LevelSet& levels) {
  for (const render::DrawnElement& e : design.elements) {
    if (!e.deleted && levels.test(static_cast<std::size_t>(e.level))) return true;
  }
  return false;
}

}  // namespace

int render(const RenderArguments& arguments) {
  render::PictureRequest request;
  const std::optional<render::PictureFormat> format = render::picture_format_of(arguments.picture);
  if (!format) return fail(arguments.picture, "the picture must be a .png or .svg file", kUsage);
  request.format = *format;
  if (arguments.levels) {
    const std::optional<render::LevelSet> levels = render::parse_level_list(*arguments.levels);
    if (!levels) {
      return fail("--levels", "not a level list (levels 0-63 and ranges such as 10-12): " + *arguments.levels, kUsage);
    }
    request.levels = *levels;
  }
  if (arguments.width) {
    const std::optional<int> width = parse_width(*arguments.width);
    if (!width) {
      return fail("--width",
                  "not a width in pixels (" + std::to_string(render::kSmallestWidth) + "-" +
                      std::to_string(render::kLargestWidth) + "): " + *arguments.width,
                  kUsage);
    }
    request.width = *width;
  }
  render::FlagKey given_flags;
  if (arguments.flags && !read_flags_option(*arguments.flags, given_flags)) return kUsage;

  // Painting text needs the font database of a GUI application; no display
  // is needed for pictures.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(qt_message);
  int argc = 1;
  std::string program = "dgntool";
  std::array<char*, 2> argv = {program.data(), nullptr};
  const QGuiApplication application(argc, argv.data());

  render::Design after;
  std::vector<std::uint8_t> after_bytes;
  int status = load(arguments.design, after, after_bytes);
  if (status == kInputError) return status;
  const render::FlagKey flags = arguments.flags ? given_flags : recorded_flag_key(arguments.design, after_bytes);
  std::vector<std::uint8_t> picture;
  if (arguments.before) {
    render::Design before;
    std::vector<std::uint8_t> before_bytes;
    const int before_status = load(*arguments.before, before, before_bytes);
    if (before_status == kInputError) return before_status;
    status = std::max(status, before_status);
    picture = render::change_picture(render::compare_designs(before, after), request, flags);
  } else {
    if (!draws_anything(after, request.levels)) {
      std::cerr << "dgntool: " << arguments.design << ": warning: nothing to draw on the levels chosen\n";
    }
    picture = render::design_picture(after, request, flags);
  }
  if (picture.empty())
    return fail(arguments.picture, "cannot make a picture this large; try a smaller --width", kOutputError);
  if (const std::string why = replace_file(arguments.picture, picture); !why.empty())
    return fail(arguments.picture, "cannot write: " + why, kOutputError);
  return status;
}

}  // namespace vornel::dgntool
