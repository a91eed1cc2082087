/*
 * Ends a run and reports it: each RunFinish method releases the host link and prints summary lines
 * built from the run's counters and configuration. normal and at_label_limit go through keep_work,
 * which settles the pending updates before releasing, so the release can be told whether every
 * write was kept. after_lost_end releases without settling. fail_on_refused_writes is a separate
 * step that turns a status meaning the run went to its end into kExitDatabaseWriteRefused when any
 * write was refused. print_summary picks its lines and wording by SummaryVariant, and
 * print_conversion supplies the segment line that the lost-end finish also prints.
 */
#include "joiner/stages/run_finish.h"

#include <array>
#include <iostream>

#include "client/session/session.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"

namespace vornel::joiner {
namespace {

// Prints at most one line about what became of the input segments. When originals are deleted and
// no output is written, only the deleted count appears; otherwise any nonzero no_out_opt prints
// nothing. out_type 1 and -1 share one wording, -2 prints only when with_shapes is set, and an
// out_type outside -2..2 prints nothing.
void print_conversion(const RunConfig& cfg, const RunCounters& c, bool with_shapes, std::ostream& out) {
  if (cfg.delete_orig && cfg.no_out_opt) {
    print(out, "\n  Deleted %d segments\n", c.deleted_elements);
    return;
  }
  if (cfg.no_out_opt != 0) return;
  const char* kind = nullptr;
  switch (cfg.out_type) {
    case -2:
      kind = with_shapes ? "shapes" : nullptr;
      break;
    case 0:
      kind = "curves";
      break;
    case 2:
      kind = "B-splines";
      break;
    case 1:
    case -1:
      kind = "line strings/lines";
      break;
    default:
      break;
  }
  if (kind != nullptr)
    print(out, "\n  Converted %d segments into %d %s\n", c.processed_elements, c.written_elements, kind);
}

}  // namespace

int fail_on_refused_writes(const PendingUpdates& updates, int status, std::ostream& err) {
  const std::uint64_t count = updates.refused_count();
  // Returns status untouched when nothing was refused, and also when a count exists but no first
  // refusal was recorded, since the line needs that refusal's statement and reason.
  if (count == 0 || !updates.first_refused()) return status;
  const PendingUpdates::Refusal& first = *updates.first_refused();
  // The reason text is filled by the client library into a zeroed buffer of its stated size, from
  // the status saved with the first refusal.
  std::array<char, client::kErrorTextBytes> reason{};
  client::get_error(reason.data(), &first.status);
  err << "vornel: " << count
      << (count == 1 ? " database write was refused; the first: " : " database writes were refused; the first: ")
      << first.statement << ": " << reason.data() << '\n';
  // Flushed here so the line is out before the status is returned.
  err.flush();
  // A run that stopped at its label limit counts as completed: with a refused
  // write it must not.
  return status == kExitNormal || status == kExitLabelLimit ? kExitDatabaseWriteRefused : status;
}

// Lines appear in a fixed order, each guarded by its own option or counter, so a run prints only
// the results of the options it used. early differs from normal by dropping the etak line and the
// shapes conversion line and by the dangling and split-level wording. line_pass_error shares that
// wording and the missing etak line, but unlike early it still reports shapes.
void print_summary(const RunConfig& cfg, const RunCounters& c, SummaryVariant variant, std::ostream& out) {
  const bool normal = variant == SummaryVariant::normal;
  const bool early = variant == SummaryVariant::early;

  if (cfg.label_opt) print(out, "\n  Placed %d labels\n", c.labels_placed);
  if (cfg.etak && normal) print(out, "\n  Moved %d etak centroids\n", c.etak_moves);
  print_conversion(cfg, c, !early, out);
  if (c.line_ids_updated > 0)
    print(out, "\n  Updated %d %s/%s id values in the %s table using the %s values in the %s table\n",
          c.line_ids_updated, cfg.FromIdCol.c_str(), cfg.ToIdCol.c_str(), cfg.lineTable.c_str(), cfg.IdCol.c_str(),
          cfg.nodeTable.c_str());
  if (c.node_ids_updated > 0)
    print(out, "\n  Updated %d node id values in the %s table using the from/to id values in the %s table\n",
          c.node_ids_updated, cfg.nodeTable.c_str(), cfg.lineTable.c_str());
  if (cfg.NVfOpt)
    print(out, "\n  Identified %d multi-value lines and placed circles on level %d\n", c.multi_value_count, cfg.NVfLev);
  if (cfg.dangle_opt)
    print(out,
          normal ? "\n  Identified %d dangling endpoints and placed circles on level %d\n"
                 : "\n  Identified %d dangling lines and placed circles on level %d\n",
          c.dangle_count, cfg.d_level_out);
  // These counters are printed as one less than their stored value; the flip counters are tested
  // for nonzero, while the join and duplicate flags are tested for positive.
  if (c.dangle_flips != 0) print(out, "\n  Flipped %d dangling lines\n", c.dangle_flips - 1);
  if (c.join_flags > 0) print(out, "\n  Flagged %d possible join points\n", c.join_flags - 1);
  if (c.dup_flags > 0) print(out, "\n  Flagged %d multiple node points\n", c.dup_flags - 1);
  if (c.value_flips != 0) print(out, "\n  Flipped %d lines based on database values\n", c.value_flips - 1);
  if (c.id_flips != 0) print(out, "\n  Flipped %d lines based on from/to id values\n", c.id_flips - 1);
  if (cfg.multi_opt)
    print(out, "\n  Identified %d Multi-join lines and placed circles on level %d\n", c.multi_join_count,
          cfg.m_level_out);
  if (cfg.over_flag)
    print(out, "\n  Identified %d short overshoot elements and placed ellipses on level %d\n", c.overshoot_count,
          cfg.o_level_out);
  if (cfg.over_opt) print(out, "\n  Deleted %d short overshoot elements\n", c.overshoot_count);
  if (cfg.out_level_mode == 2)
    print(out,
          normal ? "\n  Identified %d multi-level lines and placed ellipses on level %d\n"
                 : "\n  Identified %d split level lines and placed ellipses on level %d\n",
          c.level_change_count, cfg.split_flag_level);
  if (cfg.sym_code[kStyle] == 2)
    print(out, "  Identified %d multi-style lines and placed ellipses on level %d\n", c.style_change_count,
          cfg.sym_flag_level);
  if (cfg.sym_code[kWeight] == 2)
    print(out, "  Identified %d multi-weight lines and placed ellipses on level %d\n", c.weight_change_count,
          cfg.sym_flag_level);
  if (cfg.sym_code[kColor] == 2)
    print(out, "  Identified %d multi-color lines and placed ellipses on level %d\n", c.color_change_count,
          cfg.sym_flag_level);
  if (cfg.sym_code[kClass] == 2)
    print(out, "  Identified %d multi-class lines and placed ellipses on level %d\n", c.class_change_count,
          cfg.sym_flag_level);
  // Zero-length cords are reported for weed modes above 2 with a non-negative angle. The vertex
  // table needs mode 4 and at least one input vertex, which also keeps the percentage from
  // dividing by zero.
  if (cfg.weed_mode > 2 && c.duplicate_vertices >= 0 && cfg.w_angle >= 0)
    print(out, "\n  weeded %d zero length cords", c.duplicate_vertices);
  if (cfg.weed_mode == 4 && cfg.w_angle >= 0 && c.vertices_in > 0) {
    const long in = c.vertices_in;
    const long kept = c.vertices_out;
    // The percentage is (in - kept) * 100 / in in floating point: 200 vertices in and 150 kept
    // print 50 weeded and 25.0 percent.
    print(out,
          "\n  initial vertices   = %ld\n  weeded vertices    = %ld\n  remaining vertices = "
          "%d\n\n  WEEDING reduced number of vertices by %.1f percent\n\n",
          in, in - kept, c.vertices_out, static_cast<double>(in - kept) * 100.0 / static_cast<double>(in));
  }
  // zero_level decides the wording: below 1 the lines are reported as deleted, otherwise as moved
  // to that level.
  if (c.zero_length_lines > 0 && cfg.zero_level < 1)
    print(out, "\n  deleted %d zero length lines", c.zero_length_lines - 2);
  if (c.zero_length_lines > 0 && cfg.zero_level >= 1)
    print(out, "\n  moved %d zero length lines to level %d", c.zero_length_lines - 1, cfg.zero_level);
  if (cfg.a_level != 0)
    print(out, "\n  Identified %d zingers-like lines and placed circles on level %d\n", c.spikes, cfg.a_level);
  out.flush();
}

// Settles the pending updates first so refused_count is final, then tells release whether no write
// was refused. A nonzero result from release means the changes were not kept. Its text is looked
// up and written to standard error after out_ is flushed, so the text already printed comes out
// ahead of the error.
int RunFinish::keep_work(int status) const {
  updates_.settle();
  const std::int16_t kept = host_.release(updates_.refused_count() == 0);
  if (kept == 0) return status;
  std::array<char, client::kErrorTextBytes> reason{};
  client::get_error(reason.data(), &kept);
  out_.flush();
  std::cerr << "vornel: the database did not keep the run's changes: " << reason.data() << '\n';
  std::cerr.flush();
  return kExitDatabaseWriteRefused;
}

// Node work is finished before keep_work, so it runs before the updates are settled and the host
// is released.
int RunFinish::normal(NodeWork& nodes) const {
  print(out_, "\n\nQBT_vornel finishing ......\n");
  if (cfg_.node_opt) nodes.finish();
  const int status = keep_work(kExitNormal);
  // With diag on, prints the chains started, the point elements and the written count as a - b =
  // c. The third number is the stored written count and is not computed here.
  if (diag)
    print(out_, "\n %d - %d = %d\n", counters_.chains_started, counters_.point_elements, counters_.written_elements);
  print_summary(cfg_, counters_, SummaryVariant::normal, out_);
  return status;
}

// A run stopped at its label limit keeps its work the way a normal one does, but skips node work
// and prints the early summary, which leaves out the etak and shapes lines.
int RunFinish::at_label_limit() const {
  const int status = keep_work(kExitLabelLimit);
  print_summary(cfg_, counters_, SummaryVariant::early, out_);
  return status;
}

// Neither branch settles pending updates or goes through keep_work, so the status passed in is
// returned as is. The line-pass case finishes node work and prints the whole summary in its error
// wording. Any other status prints only the labels and conversion lines, with shapes reported.
int RunFinish::after_lost_end(int status, NodeWork& nodes) const {
  if (status == kExitLostEndInLinePass) {
    if (cfg_.node_opt) nodes.finish();
    host_.release();
    print_summary(cfg_, counters_, SummaryVariant::line_pass_error, out_);
  } else {
    host_.release();
    if (cfg_.label_opt) print(out_, "\n  Placed %d labels\n", counters_.labels_placed);
    print_conversion(cfg_, counters_, true, out_);
    out_.flush();
  }
  return status;
}

}  // namespace vornel::joiner
