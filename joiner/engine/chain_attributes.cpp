/*
 * Captures what a chain's first element fixes and tests each candidate element against it.
 * capture_chain_attributes fills ChainAttributes from the first element. read_candidate_values
 * takes a candidate's elevations, attribute value and comparison linkages, and passes_join_test
 * compares the two as the level and symbology codes and the match options ask. merge_linkages adds
 * each taken element's linkages to the chain's output set when attributes are kept. Database rows
 * are found through the mslinks in an element's linkages for the table entities in the config.
 */
#include "joiner/engine/chain_attributes.h"

#include <array>
#include <cstdlib>
#include <string>

#include "format/element_view.h"
#include "format/element_words.h"
#include "joiner/engine/walk_hooks.h"
#include "joiner/run/database_rows.h"
#include "toolkit/linkage/attr_link_check.h"
#include "toolkit/linkage/get_mslink.h"

namespace vornel::joiner {
namespace {

// The range values the elevation test compares: z low and z high.
constexpr std::size_t kLowZ = 2;
constexpr std::size_t kHighZ = 5;

std::string attribute_value(const RunContext& run, const ElementBuffer& element) {
  const RunConfig& cfg = run.cfg;
  std::int32_t mslink = 0;
  // An element with no mslink for tableEnt gets an empty value, which still equals the empty value
  // of another such element. With the mslink options the value is the mslink in decimal; otherwise
  // it is the row's nv_col field, empty when the read yields nothing.
  if (toolkit::get_mslink(cfg.tableEnt, element.element_bytes(), &mslink) == 0) return {};
  if (cfg.nv_mslink || cfg.lab_mslink) return std::to_string(mslink);
  return read_field(run.out, cfg.tableEnt, mslink, run.setup.nv_col).value_or(std::string());
}

void build_compare_set(const RunContext& run, const ElementBuffer& element, LinkageSet& set,
                       std::int16_t stacking_entity) {
  // The set is cleared first so that a reused set holds only this element's linkages. Under
  // attr_all_match the filter passed is 0 rather than attr_ft_ent.
  set.clear();
  const std::int32_t filter = run.cfg.attr_all_match ? 0 : run.cfg.attr_ft_ent;
  toolkit::attr_link_check(run.out, element.element_bytes(), set.words, &set.next_free, stacking_entity, filter,
                           run.cfg.remove_attr);
}

// The graphic group a chain is written with: the element's, or with -gdb
// the row's mslink or column value.
std::uint16_t graphic_group(const RunContext& run, const ElementBuffer& element) {
  const RunConfig& cfg = run.cfg;
  const std::uint16_t own = element.view().graphic_group();
  if (!cfg.gg_db) return own;
  std::int32_t mslink = 0;
  // With no mslink in ggTabEnt the element keeps its own group. gg_mslink keeps the mslink's low
  // 16 bits, so 70000 gives 4464. A column value is parsed with atoi, so text without a leading
  // number gives group 0.
  if (toolkit::get_mslink(cfg.ggTabEnt, element.element_bytes(), &mslink) == 0) return own;
  if (cfg.gg_mslink) return static_cast<std::uint16_t>(mslink & 0xFFFF);
  const std::optional<std::string> value = read_field(run.out, cfg.ggTabEnt, mslink, run.setup.gg_col_no);
  return value ? static_cast<std::uint16_t>(std::atoi(value->c_str())) : own;
}

// Style, weight, colour and class of an element, in sym_value order.
std::array<int, 4> symbology_values(const format::ElementView& e) {
  const format::LineSymbology symbology = e.symbology();
  return {symbology.style, symbology.weight, symbology.color, e.element_class()};
}

}  // namespace

void capture_chain_attributes(const RunContext& run, ElementBuffer& element, ChainAttributes& chain, WalkHooks& hooks) {
  const RunConfig& cfg = run.cfg;
  const format::ElementView e = element.view();

  // z_zero stores zeros here only; candidates still read their real range, so z_match then passes
  // only candidates whose both values are 0.
  chain.low_z = cfg.z_zero ? 0 : e.range_in_order(kLowZ);
  chain.high_z = cfg.z_zero ? 0 : e.range_in_order(kHighZ);

  // The word is cleared in the element itself before graphic_group reads it, so without -gdb the
  // chain's group becomes 0.
  if (cfg.gg_zero) format::put_word(element.element(), format::kGraphicGroupOffset, 0);
  chain.graphic_group = graphic_group(run, element);
  // The placement mode is 1 with a nonzero group and 2 with none.
  chain.placement = {static_cast<std::int16_t>(chain.graphic_group != 0 ? 1 : 2),
                     static_cast<std::int16_t>(chain.graphic_group)};

  const std::array<int, 4> values = symbology_values(e);
  // Positive codes take the element's value; code 0 keeps the explicit value from the options.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (cfg.sym_code[i] > 0) chain.symbology.values[i] = static_cast<std::int16_t>(values[i]);

  if (cfg.keep_attr) {
    chain.output_links.clear();
    toolkit::attr_link_check(run.out, element.element_bytes(), chain.output_links.words, &chain.output_links.next_free,
                             cfg.ft_entnum, 0, cfg.remove_attr);
  }
  if (cfg.attr_all_match || cfg.attr_ft_match) build_compare_set(run, element, chain.compare_links, 0);
  // The hooks run after the linkage reads and before the attribute-value read, which keeps the
  // database reads in that order.
  hooks.chain_attributes_reading();
  if (cfg.nv_opt) chain.attribute_value = attribute_value(run, element);
  // Any level mode above 0 takes the element's level.
  if (cfg.out_level_mode > 0) chain.symbology.level = static_cast<std::int16_t>(e.level());
}

CandidateValues read_candidate_values(const RunContext& run, const ElementBuffer& candidate) {
  const format::ElementView e = candidate.view();
  CandidateValues values;
  values.low_z = e.range_in_order(kLowZ);
  values.high_z = e.range_in_order(kHighZ);
  if (run.cfg.nv_opt) values.attribute_value = attribute_value(run, candidate);
  if (run.cfg.attr_all_match || run.cfg.attr_ft_match)
    build_compare_set(run, candidate, values.compare_links, run.cfg.ft_entnum);
  return values;
}

bool passes_join_test(const RunContext& run, const ElementBuffer& element, const ChainAttributes& chain,
                      const CandidateValues& candidate, bool with_linkages) {
  const RunConfig& cfg = run.cfg;
  const format::ElementView e = element.view();
  // Only modes 1 and 2 demand the same level. So out_level -1 gives mode 2 and compares levels,
  // while out_level -2 gives mode 3 and lets any level join.
  if ((cfg.out_level_mode == 1 || cfg.out_level_mode == 2) && e.level() != chain.symbology.level) return false;
  const std::array<int, 4> values = symbology_values(e);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto code = cfg.sym_code[i];
    if ((code == 1 || code == 2) && values[i] != chain.symbology.values[i]) return false;
  }
  if (cfg.z_match && (candidate.low_z != chain.low_z || candidate.high_z != chain.high_z)) return false;
  if (cfg.nv_opt && candidate.attribute_value != chain.attribute_value) return false;
  // The candidate's own group word is compared with the chain's captured group, which is the -gdb
  // value when that option is set.
  if (cfg.gg_match && e.graphic_group() != chain.graphic_group) return false;
  if (with_linkages && (cfg.attr_all_match || cfg.attr_ft_match)) {
    // The two sets must hold the same linkages: merging the candidate's set
    // into a copy of the chain's adds nothing, and both count the same.
    LinkageSet merged = chain.compare_links;
    toolkit::attr_link_check(run.out, std::span<const std::int16_t>(candidate.compare_links.words), merged.words,
                             &merged.next_free, 0, 0, cfg.remove_attr);
    if (merged.next_free != chain.compare_links.next_free) return false;
    if (candidate.compare_links.words[0] != chain.compare_links.words[0]) return false;
  }
  // Even when every test passes, no_join still refuses the join.
  return !cfg.no_join;
}

void merge_linkages(const RunContext& run, const ElementBuffer& element, ChainAttributes& chain) {
  // Nothing is merged without keep_attr, in line with capture, which then builds no output set.
  if (!run.cfg.keep_attr) return;
  LinkageSet& set = chain.output_links;
  toolkit::attr_link_check(run.out, element.element_bytes(), set.words, &set.next_free, run.cfg.ft_entnum, 0,
                           run.cfg.remove_attr);
}

}  // namespace vornel::joiner
