#include "joiner/option_warnings.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

#include "format/number_list.h"
#include "joiner/level_rules.h"

namespace vornel::joiner {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The flags a run places, each with its option and level, when in use.
struct PlacedFlags {
  bool in_use;
  const char* option;
  int level;
  const char* flags;
};

std::array<PlacedFlags, 9> placed_flags(const RunConfig& cfg) {
  const bool sym_flags = std::find(cfg.sym_code.begin(), cfg.sym_code.end(), 2) != cfg.sym_code.end();
  return {{
      {cfg.dangle_opt != 0, "-D", cfg.d_level_out, "dangling-end circles"},
      {cfg.multi_opt != 0, "-M", cfg.m_level_out, "multi-join circles"},
      {cfg.join_flag != 0, "-J", cfg.join_flag_level, "join-point flags"},
      {cfg.over_flag != 0, "-OF", cfg.o_level_out, "overshoot ellipses"},
      {cfg.dup_flag != 0, "-Pfdups", cfg.dup_flag_level, "multiple-node flags"},
      {cfg.a_level != 0, "-W", cfg.a_level, "zinger circles"},
      {cfg.NVfOpt != 0, "-NV", cfg.NVfLev, "value-change circles"},
      {cfg.out_level_mode == 2, "-L", cfg.split_flag_level, "level-change ellipses"},
      {sym_flags, "-S", cfg.sym_flag_level, "symbology-change ellipses"},
  }};
}

}  // namespace

void warn_flag_level(OptionContext& ctx, std::string_view field, std::int16_t used, std::string_view flags) {
  const std::string given =
      field.empty() ? std::string("no flag level given") : "flag level " + quoted(field) + " is not a level 1..63";
  ctx.state.warnings.push_back(std::string(ctx.option) + " " + std::string(ctx.value) + ": " + given + ": the " +
                               std::string(flags) + " go on level " + std::to_string(used));
}

void warn_level_selection(const RunConfig& cfg, ReadState& state) {
  // A list run takes the elements its list names; the extractor skips -ll.
  if (!state.input_levels || state.list_run) return;
  const std::string& list = *state.input_levels;
  std::bitset<kTopLevel + 1> selected;
  format::for_each_listed(list, 1, kTopLevel, [&](int level) { selected.set(static_cast<std::size_t>(level)); });
  const std::string named = state.input_levels_option + " " + list;
  if (selected.none()) {
    state.warnings.push_back(named + ": selects no level 1..63: no element will be read and nothing is joined");
    return;
  }
  for (const PlacedFlags& f : placed_flags(cfg)) {
    if (!f.in_use || !is_level(f.level) || !selected.test(static_cast<std::size_t>(f.level))) continue;
    state.warnings.push_back(std::string(f.option) + ": the " + f.flags + " go on level " + std::to_string(f.level) +
                             ", which " + named +
                             " selects as input: a later run on these levels would take them for linework");
  }
}

}  // namespace vornel::joiner
