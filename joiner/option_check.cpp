/*
 * Helps main around the option reader: take_flag removes a flag from the arguments,
 * check_environment answers five variable names when only the options are checked, and
 * report_option_notes prints the warnings and decides whether -strict stops the run.
 */
#include "joiner/option_check.h"

#include <algorithm>
#include <array>
#include <utility>

#include "joiner/exit_status.h"

namespace vornel::joiner {

bool take_flag(std::vector<std::string_view>& args, std::string_view flag) {
  // Every copy of the flag is removed; the result is true if there was at least one.
  const auto removed = std::erase(args, flag);
  return removed > 0;
}

EnvLookup check_environment(EnvLookup real) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kStandIns{{
      {"QBT_segpid", "00000"},
      {"QBT_segdim", "3"},
      {"QBT_maxverts", "0"},
      {"QBT_dgnname", "design-file-of-the-list"},
      {"QBT_nodeNextOcc", "1"},
  }};
  return [real = std::move(real)](std::string_view name) -> std::optional<std::string> {
    // A value from the real environment always wins; an empty real lookup leaves only the five
    // fixed values.
    if (auto value = real ? real(name) : std::nullopt) return value;
    const auto found = std::find_if(kStandIns.begin(), kStandIns.end(), [&](const auto& s) { return s.first == name; });
    if (found == kStandIns.end()) return std::nullopt;
    return std::string(found->second);
  };
}

std::optional<int> report_option_notes(const OptionNotes& notes, bool quiet, std::ostream& err) {
  if (!quiet) {
    for (const std::string& warning : notes.warnings) err << "vornel: warning: " << warning << '\n';
  }
  // Quiet only hides the printed warnings; -strict still stops the run with kExitStrictWarnings.
  if (!notes.strict || notes.warnings.empty()) return std::nullopt;
  err << "vornel: -strict: stopped because of " << notes.warnings.size()
      << (notes.warnings.size() == 1 ? " warning" : " warnings") << "; nothing was changed\n";
  err.flush();
  return kExitStrictWarnings;
}

}  // namespace vornel::joiner
