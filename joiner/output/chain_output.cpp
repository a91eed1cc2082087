#include "joiner/output/chain_output.h"

#include <algorithm>
#include <array>

#include "client/operations/operations.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/options/linear_parameters.h"
#include "joiner/output/shape_centroid.h"
#include "joiner/run/host_status.h"
#include "joiner/run/run_end.h"
#include "toolkit/geometry/distance.h"
#include "toolkit/output/output_data.h"
#include "toolkit/slopebreak/slope_break.h"
#include "toolkit/weed/raster_weed.h"
#include "toolkit/weed/weed_data.h"
#include "toolkit/zinger/design_zinger_flags.h"

namespace vornel::joiner {
namespace {

// The slope-break intervals with their minimum lengths in UORs.
toolkit::BreakIntervals break_intervals(const RunContext& run) {
  const RunConfig& cfg = run.cfg;
  toolkit::BreakIntervals intervals;
  intervals.brk_count = cfg.brk_count;
  for (int i = 1; i <= std::min<int>(cfg.brk_count, kMaxBreakIntervals); ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    intervals.brk_min_pct[at] = cfg.brk_min_pct[i];
    intervals.brk_max_pct[at] = cfg.brk_max_pct[i];
    intervals.brk_limit[at] = cfg.brk_limit[i];
    intervals.brk_min_len[at] = run.setup.brk_min_len_uor[i];
  }
  return intervals;
}

}  // namespace

ChainOutput::ChainOutput(const RunContext& run, WalkState& walk, const PointTable& table, PieceWork work,
                         RunCounters& counters)
    : run_(run),
      chain_(walk.chain),
      attributes_(walk.attributes),
      current_(walk.current),
      element_(walk.element),
      table_(table),
      flips_(work.flips),
      flags_(work.flags),
      labels_(work.labels),
      counters_(counters),
      intervals_(break_intervals(run)),
      break_rows_(run),
      rainbow_(run.cfg.rainbow),
      weed_angle_(run.cfg.w_angle) {}

// Weeding mode 3 and 4: a vertex equal to its successor goes; the last stays.
void ChainOutput::drop_duplicates(std::int32_t& last) {
  const int d = chain_.dimen;
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < last; ++i) {
    const std::int32_t* v = chain_.vertex(i);
    const std::int32_t* next = chain_.vertex(i + 1);
    if (std::equal(v, v + d, next)) {
      print(run_.out, "\nDuplicate vertice weeded at %ld, %ld", static_cast<long>(v[0]), static_cast<long>(v[1]));
      ++counters_.duplicate_vertices;
      continue;
    }
    if (kept != i) std::copy(v, v + d, chain_.vertex(kept));
    ++kept;
  }
  std::copy(chain_.vertex(last), chain_.vertex(last) + d, chain_.vertex(kept));
  last = kept;
}

// A weeder that cannot weed a chain (too long, a bad pixel size) says so
// itself on the console and leaves the chain as it was; the chain is then
// written unweeded, so a refusal needs no step of its own here.
void ChainOutput::weed(std::int32_t& last) {
  const RunConfig& cfg = run_.cfg;
  const SetupValues& v = run_.setup;
  if (cfg.weed_mode == 1 && cfg.dimen == 2) {
    static_cast<void>(toolkit::extend_verts(run_.out, &last, chain_.whole(), v.ras_pixel_uor));
    if (last > 2) static_cast<void>(toolkit::weed_ras_verts(run_.out, &last, chain_.whole(), v.ras_pixel_uor));
  }
  if ((cfg.weed_mode == 3 || cfg.weed_mode == 4) && last > 1) drop_duplicates(last);
  if (cfg.weed_mode == 4) {
    RunCounters& c = counters_;
    // Zingers found with a negative angle tolerance are marked in the design file.
    toolkit::DesignZingerFlags zinger_flags;
    const toolkit::WeedChain chain{chain_.whole(), last, cfg.dimen == 3 ? 3 : 2};
    const toolkit::WeedTolerances tolerances{v.w_dist_uor, v.w_length_uor, weed_angle_};
    const toolkit::ZingerFlags zingers{cfg.a_level, v.flg_size_uor,  c.spikes,
                                       v.uor_fact,  v.global_origin, &zinger_flags};
    static_cast<void>(toolkit::weed_chain(run_.out, chain, tolerances,
                                          toolkit::WeedCounts{c.vertices_in, c.vertices_out}, zingers, diag));
  }
}

// Contour colouring: a piece whose elevation is a multiple of the interval
// gets the contour colour and a heavier weight. Colour -1 asks for the next
// rainbow colour, except at the end of a ring-pass walk, where the chain's
// own colour goes one up and the rainbow is left as it is.
void ChainOutput::colour_contour(std::int32_t s, Pass pass, WriteReason reason) {
  const RunConfig& cfg = run_.cfg;
  if (cfg.dimen != 3 || !cfg.contour_opt || cfg.contour_interval == 0) return;
  const auto e = static_cast<long>((chain_.vertex(s)[2] - run_.setup.global_origin[2]) / run_.setup.uor_fact);
  if (e % cfg.contour_interval != 0) return;
  ChainSymbology& symbology = attributes_.symbology;
  if (cfg.contour_color != -1)
    symbology.color() = cfg.contour_color;
  else if (pass == Pass::rings && reason == WriteReason::end)
    ++symbology.color();
  else
    symbology.color() = rainbow_++;
  ++symbology.weight();
}

// Without output nothing is written; with -O the dangling-end pass drops
// the chains shorter than the overshoot distance and the chain-end pass
// writes every chain.
bool ChainOutput::skip_piece(std::int32_t s, std::int32_t n, Pass pass) const {
  const RunConfig& cfg = run_.cfg;
  if (!is_line_pass(pass)) return cfg.no_out_opt != 0;
  const bool o = cfg.over_opt != 0;
  const bool d = cfg.no_out_opt != 0;
  if (!o && !d) return false;
  const bool short_piece =
      toolkit::tot_distance(n + 1, chain_.piece(s, n), static_cast<std::int16_t>(cfg.dimen)) < run_.setup.over_dist_uor;
  const bool pass1 = pass == Pass::dangling_ends;
  const bool pass2 = pass == Pass::chain_ends;
  return (!pass1 || !o || d || short_piece) && (!pass2 || !o || d);
}

// Places one piece; returns the index, relative to s, of its last vertex written.
std::int32_t ChainOutput::place_piece(std::int32_t s, std::int32_t n, Pass pass, WriteReason reason) {
  const RunConfig& cfg = run_.cfg;
  ChainSymbology& chain_symbology = attributes_.symbology;
  if (diag)
    print(run_.out, "\nwriting chain piece - pass %d - over_opt=%d - no_out_opt=%d", static_cast<int>(pass),
          cfg.over_opt, cfg.no_out_opt);
  if (rainbow_ > 0) chain_symbology.color() = rainbow_++;
  if (cfg.shape_centroid && current_.type_code == 6)
    place_shape_centroid(run_, chain_, s, n, element_, attributes_,
                         reason == WriteReason::flush && pass == Pass::rings);
  if (cfg.z_three && cfg.dimen == 3) {
    const std::int32_t z = cfg.z_zero
                               ? static_cast<std::int32_t>(static_cast<std::int32_t>(0 - run_.setup.global_origin[2]) /
                                                           run_.setup.uor_fact)
                               : chain_.vertex(0)[2];
    for (std::int32_t i = s; i <= s + n; ++i) chain_.vertex(i)[2] = z;
  }
  client::Symbology symbology;
  symbology.element_class = chain_symbology.values[kClass];
  symbology.style = chain_symbology.values[kStyle];
  symbology.weight = chain_symbology.values[kWeight];
  symbology.color = chain_symbology.values[kColor];
  run_.out.flush();
  const std::int32_t written_before = counters_.written_elements;
  toolkit::PlacedWholes wholes;
  const toolkit::OutputChain piece{chain_.piece(s, n), n, cfg.dimen};
  const toolkit::OutputForm form{static_cast<std::int16_t>(cfg.out_type),
                                 static_cast<std::int16_t>(reason == WriteReason::flush ? 1 : 0), cfg.complex_out,
                                 cfg.max_out_verts};
  const toolkit::OutputPlacement placement{
      chain_symbology.level, attributes_.placement, attributes_.output_links.words, symbology,
      attributes_.low_z,     attributes_.high_z};
  const toolkit::OutputCounts counts{counters_.written_elements, counters_.zero_length_lines, cfg.zero_level, &wholes};
  const toolkit::OutputResult written =
      toolkit::write_chain(run_.out, piece, form, placement, counts, toolkit::OutputTrace{diag, table_.count()});
  const std::int16_t out_status = written.status.value_or(0);
  const std::int32_t tail = written.last_written;
  if (counters_.written_elements > written_before) chain_placed_ = true;
  counters_.shapes_written += wholes.shapes;
  counters_.complex_written += wholes.complex_chains;
  reset_graphic_group(run_);
  if (out_status != 0) {
    print(run_.out, "\nQBT_vornel exiting abnormally .....\ndesign file write error (%d)\n\n", out_status);
    print_library_text(run_.out, out_status);
    throw RunEnd{kExitDesignWriteFailed};
  }
  return tail;
}

void ChainOutput::write(Pass pass, WriteReason reason) {
  const RunConfig& cfg = run_.cfg;
  const bool line_pass = is_line_pass(pass);
  std::int32_t last = chain_.vertindex;
  weed(last);
  chain_.vertindex = last;
  if (!(reason == WriteReason::flush && line_pass)) break_rows_.start_chain();
  // The node the walk stands at; a flip may move it to the front of the buffer.
  std::array<std::int32_t, 3> node{};
  std::copy(chain_.last_vertex(), chain_.last_vertex() + chain_.dimen, node.begin());

  const bool slope_breaks = cfg.brk_count >= 1;
  std::int32_t s = 0;
  std::int32_t remaining = chain_.vertindex;
  std::int32_t tail = 0;
  bool reversed = false;
  // Slope pieces are cut from one buffer, so a chain that is cut is turned
  // once, before cutting, and its pieces follow the written direction.
  if (slope_breaks && line_pass) reversed = flips_.apply(pass, reason);
  while (s < chain_.vertindex) {
    std::int32_t n = chain_.vertindex;
    if (slope_breaks) {
      std::int16_t interval_color = 0;
      toolkit::slope_break(run_.out, chain_.piece(s, remaining), remaining, &intervals_, &n, &interval_color, diag);
      n = std::clamp(n, 1, std::max(remaining, 1));
      remaining -= n;
      if (cfg.brk_color) attributes_.symbology.color() = interval_color;
      if (cfg.curbrkTabEnt != 0) break_rows_.add_row(attributes_.output_links);
      if (diag) print(run_.out, "\nBreakVert=%d of %d", n, remaining + n);
    }
    colour_contour(s, pass, reason);
    if (line_pass) {
      if (pass == Pass::dangling_ends && cfg.over_flag) flags_.overshoot(chain_, s, n);
      if (!slope_breaks && flips_.apply(pass, reason)) reversed = !reversed;
    }
    if (cfg.label_opt) labels_.label_piece(chain_, s, n, pass, reason);
    if (cfg.lin_par_opt) write_linear_parameters(run_, attributes_, chain_, s, n);
    if (skip_piece(s, n, pass)) {
      if (line_pass && cfg.over_opt) ++counters_.overshoot_count;
      if (reason == WriteReason::flush) tail = chain_.vertindex;
    } else {
      tail = s + place_piece(s, n, pass, reason);
    }
    s = slope_breaks ? s + n : chain_.vertindex;
  }

  if (reason != WriteReason::flush && chain_placed_) {
    ++counters_.chains_written;
    chain_placed_ = false;
  }

  const int d = chain_.dimen;
  switch (reason) {
    case WriteReason::flush: {
      // A chain written turned goes back to the walk's direction.
      if (reversed) chain_.reverse();
      tail = std::clamp(tail, 0, chain_.vertindex);
      const std::int32_t count = chain_.vertindex - tail + 1;
      std::copy(chain_.vertex(tail), chain_.vertex(tail) + static_cast<std::ptrdiff_t>(count) * d, chain_.vertex(0));
      chain_.vertindex = count - 1;
      break;
    }
    case WriteReason::break_:
      std::copy(node.begin(), node.begin() + d, chain_.vertex(0));
      chain_.vertindex = 0;
      break;
    case WriteReason::end:
      break;
  }
}

}  // namespace vornel::joiner
