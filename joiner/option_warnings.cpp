/*
 * Builds one-line warnings about flag levels that a reader replaced and about the -ll level list,
 * appending each line to ReadState::warnings for the program to print.
 */
#include "joiner/option_warnings.h"

#include <algorithm>
#include <bitset>
#include <string>

#include "format/number_list.h"
#include "joiner/flag_levels.h"
#include "joiner/level_rules.h"

namespace vornel::joiner {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void warn_flag_level(OptionContext& ctx, std::string_view field, std::int16_t used, std::string_view flags) {
  // For -M 99,2 the line reads '-M 99,2: flag level "99" is not a level 1..63: the multi-join
  // circles go on level N', with N the level the reader stored; an empty field reads 'no flag
  // level given' instead.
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
  // Only levels 1 through kTopLevel in the list set bits, so a list naming only levels outside
  // that range selects none.
  format::for_each_listed(list, 1, kTopLevel, [&](int level) { selected.set(static_cast<std::size_t>(level)); });
  const std::string named = state.input_levels_option + " " + list;
  if (selected.none()) {
    state.warnings.push_back(named + ": selects no level 1..63: no element will be read and nothing is joined");
    return;
  }
  // Each flag whose level is valid and also selected by the list gives one warning; flags on other
  // levels give none.
  for (const FlagLevel& f : flag_levels(cfg)) {
    if (!is_level(f.level) || !selected.test(static_cast<std::size_t>(f.level))) continue;
    state.warnings.push_back(std::string(f.option) + ": the " + f.flags + " go on level " + std::to_string(f.level) +
                             ", which " + named +
                             " selects as input: a later run on these levels would take them for linework");
  }
}

}  // namespace vornel::joiner
