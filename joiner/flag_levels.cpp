#include "joiner/flag_levels.h"

#include <algorithm>
#include <sstream>

#include "joiner/derived_settings.h"
#include "joiner/diag.h"
#include "joiner/option_table.h"

namespace vornel::joiner {

namespace {

// The first line of `text` that holds more than blanks, without them.
std::string first_line(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t from = line.find_first_not_of(" \t\r");
    if (from != std::string::npos) return line.substr(from, line.find_last_not_of(" \t\r") + 1 - from);
  }
  return {};
}

}  // namespace

std::vector<FlagLevel> flag_levels(const RunConfig& cfg) {
  const bool sym_flags = std::find(cfg.sym_code.begin(), cfg.sym_code.end(), 2) != cfg.sym_code.end();
  // -O deletes the overshoots that -OF would flag; zingers are looked for
  // only by the tolerance weeder, with a negative angle.
  const bool zingers = cfg.weed_mode == 4 && cfg.w_angle < 0;
  const std::vector<std::pair<bool, FlagLevel>> all = {
      {cfg.dangle_opt != 0, {FlagUse::dangle, "-D", cfg.d_level_out, "dangling-end circles"}},
      {cfg.multi_opt != 0, {FlagUse::multi_join, "-M", cfg.m_level_out, "multi-join circles"}},
      {cfg.join_flag != 0, {FlagUse::join_point, "-J", cfg.join_flag_level, "join-point flags"}},
      {cfg.over_flag != 0 && cfg.over_opt == 0, {FlagUse::overshoot, "-OF", cfg.o_level_out, "overshoot ellipses"}},
      {cfg.dup_flag != 0, {FlagUse::multiple_nodes, "-Pfdups", cfg.dup_flag_level, "multiple-node flags"}},
      {zingers, {FlagUse::zinger, "-W", cfg.a_level, "zinger circles"}},
      {cfg.NVfOpt != 0, {FlagUse::value_change, "-NV", cfg.NVfLev, "value-change circles"}},
      {cfg.out_level_mode == 2, {FlagUse::level_change, "-L", cfg.split_flag_level, "level-change ellipses"}},
      {sym_flags, {FlagUse::symbology_change, "-S", cfg.sym_flag_level, "symbology-change ellipses"}},
  };
  std::vector<FlagLevel> used;
  for (const auto& [in_use, flag] : all) {
    if (in_use) used.push_back(flag);
  }
  return used;
}

std::variant<std::vector<FlagLevel>, std::string> flag_levels_of_options(std::span<const std::string_view> args) {
  // The driver's variables name tables, entities and files, none of which
  // says where a flag goes; each reads as 0, so that no option stops for one.
  const RunEnvironment environment([](std::string_view) { return std::optional<std::string>("0"); });
  std::ostringstream out;  // the joiner's console text, not shown
  std::ostringstream err;
  RunConfig cfg;
  ReadState state;
  const auto diag_before = diag;  // -d switches the joiner's traces on
  const std::optional<int> stop = read_options(args, environment, out, err, cfg, state);
  diag = diag_before;
  if (stop) {
    std::string reason = first_line(err.str());
    if (reason.starts_with("vornel: ")) reason.erase(0, 8);
    if (reason.empty()) reason = first_line(out.str());
    return reason.empty() ? std::string("the joiner stops on these options") : reason;
  }
  derive_codes(cfg);
  return flag_levels(cfg);
}

}  // namespace vornel::joiner
