/*
 * Places the joiner's diagnostic flags, ellipses and circles that mark nodes, joins, attribute or
 * symbology changes and short overshoot pieces. Each public entry point decides whether a flag is
 * due and calls place. place takes level, axes and symbology from look_of, raises that kind's
 * counter in RunCounters, and writes the element through eldfp3 or eldfpi according to the run's
 * dimension. Dangle and join-point colours come from the element last read into the shared
 * ElementBuffer and are kept in dangle_color_ and join_color_, so the element must be read before
 * place is called.
 */
#include "joiner/options/diagnostic_flags.h"

#include <array>
#include <cstdlib>
#include <span>

#include "format/element_vertices.h"
#include "format/element_view.h"
#include "joiner/console_print.h"
#include "joiner/run/host_status.h"
#include "toolkit/geometry/distance.h"

namespace vornel::joiner {
namespace {

// The first record of the node that is not supplementary, or -1.
std::int32_t first_ordinary_record(const PointTable& table, const Node& node) {
  // A record whose offset is -1 is supplementary; the scan covers records first through first +
  // size - 1.
  for (std::int32_t r = node.first; r < node.first + node.size; ++r)
    if (table.offset(r) != -1) return r;
  return -1;
}

}  // namespace

DiagnosticFlags::DiagnosticFlags(const RunContext& run, const ChainAttributes& chain, ElementBuffer& element,
                                 const PointTable& table, RunCounters& counters)
    : run_(run), chain_(chain), element_(element), table_(table), counters_(counters) {}

DiagnosticFlags::Look DiagnosticFlags::look_of(FlagKind kind) const {
  const RunConfig& cfg = run_.cfg;
  const SetupValues& v = run_.setup;
  switch (kind) {
    case FlagKind::dangle:
    case FlagKind::multi_join: {
      client::Symbology dangle = v.flag_sym_dangle;
      // Multi-join circles share the dangle symbology, so once a dangling element has been read
      // they take its colour too.
      if (dangle_color_) dangle.color = *dangle_color_;
      if (kind == FlagKind::dangle) return {cfg.d_level_out, v.dangle_axes, dangle};
      return {cfg.m_level_out, v.mult_axes, dangle};
    }
    case FlagKind::join_point: {
      client::Symbology join = v.flag_sym_join;
      // Always overwritten, since join_point sets join_color_ just before it calls place.
      join.color = join_color_;
      return {cfg.join_flag_level, v.join_flag_axes, join};
    }
    case FlagKind::overshoot:
      return {cfg.o_level_out, v.over_axes, v.flag_sym_over};
    case FlagKind::multi_value:
      return {cfg.NVfLev, v.nv_axes, v.flag_sym_multi};
    case FlagKind::level_change:
      return {cfg.split_flag_level, v.split_axes, v.flag_sym_multi};
    case FlagKind::style_change:
      return {cfg.sym_flag_level, v.sym_axes[kStyle], v.flag_sym_style};
    case FlagKind::weight_change:
      return {cfg.sym_flag_level, v.sym_axes[kWeight], v.flag_sym_weight};
    case FlagKind::color_change:
      return {cfg.sym_flag_level, v.sym_axes[kColor], v.flag_sym_color};
    case FlagKind::class_change:
      return {cfg.sym_flag_level, v.sym_axes[kClass], v.flag_sym_class};
    case FlagKind::multiple_nodes:
      // Multiple-node flags use a default Symbology unless the caller passes one to place.
      return {cfg.dup_flag_level, v.dup_flag_axes, client::Symbology{}};
  }
  return {};
}

void DiagnosticFlags::raise_counter(FlagKind kind) {
  RunCounters& c = counters_;
  switch (kind) {
    case FlagKind::dangle:
      ++c.dangle_count;
      break;
    case FlagKind::multi_join:
      ++c.multi_join_count;
      break;
    case FlagKind::join_point:
      ++c.join_flags;
      break;
    case FlagKind::overshoot:
      ++c.overshoot_count;
      break;
    case FlagKind::multi_value:
      ++c.multi_value_count;
      break;
    case FlagKind::level_change:
      ++c.level_change_count;
      break;
    case FlagKind::style_change:
      ++c.style_change_count;
      break;
    case FlagKind::weight_change:
      ++c.weight_change_count;
      break;
    case FlagKind::color_change:
      ++c.color_change_count;
      break;
    case FlagKind::class_change:
      ++c.class_change_count;
      break;
    case FlagKind::multiple_nodes:
      ++c.dup_flags;
      break;
  }
}

void DiagnosticFlags::place(FlagKind kind, const std::int32_t* centre, const client::Symbology* symbology) {
  Look look = look_of(kind);
  // A symbology from the caller replaces the looked-up one as a whole; level and axes still come
  // from look_of.
  if (symbology != nullptr) look.symbology = *symbology;
  // The counter is raised before placing, so a placement that fails and prints its error still
  // counts.
  raise_counter(kind);
  std::int16_t status = 0;
  // Flags are never rotated: a circle has no direction and the ellipses are
  // read by their proportions only.
  if (run_.dimen() == 3) {
    const std::array<double, 3> at{static_cast<double>(centre[0]), static_cast<double>(centre[1]),
                                   static_cast<double>(centre[2])};
    // 3-D placement takes an identity orientation, and 2-D placement a rotation of 0.
    static constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    client::eldfp3(chain_.placement.data(), &look.level, &look.symbology, look.axes.data(), at.data(), &status, nullptr,
                   kIdentity.data());
  } else {
    const std::array<double, 2> at{static_cast<double>(centre[0]), static_cast<double>(centre[1])};
    const double rotation = 0.0;
    client::eldfpi(chain_.placement.data(), &look.level, &look.symbology, look.axes.data(), at.data(), &rotation,
                   &status, nullptr);
  }
  reset_graphic_group(run_);
  if (status != 0) print(run_.out, "\nError %d placing ELLIPSE\n", status);
}

void DiagnosticFlags::node_flags(Pass pass, const Node& node, std::int32_t record) {
  const RunConfig& cfg = run_.cfg;
  if (pass == Pass::dangling_ends && cfg.dangle_opt && node.size == 1 && node.supplementary == 0) {
    // The dangling element has not been read yet: read it now, so that the
    // flag takes its own colour; a chain starting there takes it from the
    // buffer without a second read.
    const std::int32_t offset = table_.offset(record);
    // The offset's magnitude is passed as the position and its sign as the second argument. When
    // read returns non-zero the flag is still placed, with whatever colour dangle_color_ already
    // held.
    if (element_.read(std::abs(offset), offset > 0) == 0) {
      const format::ElementView e = element_.view();
      // A lone text or cell is no line end.
      if (format::vertex_kind(e.type()) == format::VertexKind::origin) return;
      dangle_color_ = static_cast<std::int16_t>(e.symbology().color);
    }
    place(FlagKind::dangle, table_.point(record));
  }
  // Only nodes of more than two records get a multi-join circle, and each such node gets just one,
  // at its first ordinary record.
  if (pass == Pass::chain_ends && cfg.multi_opt && node.size > 2 && record == first_ordinary_record(table_, node))
    place(FlagKind::multi_join, table_.point(record));
}

void DiagnosticFlags::join_point(const std::int32_t* node_point) {
  // The colour is that of the element currently in the buffer, so the joining element must be read
  // before this call.
  join_color_ = static_cast<std::int16_t>(element_.view().symbology().color);
  place(FlagKind::join_point, node_point);
}

void DiagnosticFlags::mismatches(const std::int32_t* node_point, const std::string& candidate_value) {
  const RunConfig& cfg = run_.cfg;
  const format::ElementView candidate = element_.view();
  const format::LineSymbology symbology = candidate.symbology();
  // Each mismatch places its own flag at the same node point, so one join can add several flags.
  if (cfg.nv_opt && cfg.NVfOpt && candidate_value != chain_.attribute_value) place(FlagKind::multi_value, node_point);
  if (cfg.out_level_mode == 2 && candidate.level() != chain_.symbology.level) place(FlagKind::level_change, node_point);
  static constexpr std::array<FlagKind, 4> kChangeFlags{FlagKind::style_change, FlagKind::weight_change,
                                                        FlagKind::color_change, FlagKind::class_change};
  const std::array<int, 4> values{symbology.style, symbology.weight, symbology.color, candidate.element_class()};
  // sym_code and chain_.symbology.values are indexed in the order style, weight, colour, class; a
  // code of 2 asks for a flag when that value changes.
  for (std::size_t i = 0; i < kChangeFlags.size(); ++i)
    if (cfg.sym_code[i] == 2 && values[i] != chain_.symbology.values[i]) place(kChangeFlags[i], node_point);
}

void DiagnosticFlags::overshoot(const ChainBuffer& chain, std::int32_t start, std::int32_t last) {
  const auto dimen = static_cast<std::int16_t>(run_.dimen());
  // A piece from start to last that measures less than over_dist_uor gets an overshoot flag at its
  // start vertex; a longer piece gets none.
  if (toolkit::tot_distance(last + 1, chain.piece(start, last), dimen) < run_.setup.over_dist_uor)
    place(FlagKind::overshoot, chain.vertex(start));
}

}  // namespace vornel::joiner
