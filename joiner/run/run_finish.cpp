/*
 * Ends a run in one of three ways. Each releases the database and the design, prints what its
 * finish calls for and throws RunEnd with the exit status, so none of them returns. finish_run,
 * and the error of a lost end in the line pass, finish the nodes first, while the database and
 * design are still open. Detaching and closing clear their own flags, so a repeated call skips
 * them. The SummaryVariant chooses among the summary texts.
 */
#include "joiner/run/run_finish.h"

#include "client/database/database.h"
#include "client/session/session.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/options/option_hooks.h"

namespace vornel::joiner {
namespace {

void detach_database(JoinRun& run) {
  if (!run.setup.db_attached) return;
  std::int16_t status = 0;
  // The detach status is not checked; the flag is cleared either way.
  db_server_detach(&status);
  run.setup.db_attached = false;
}

void print_conversion(JoinRun& run, bool with_shapes) {
  const RunConfig& cfg = run.cfg;
  const RunCounters& c = run.counters;
  // Deleting the originals with output turned off prints only the deletion count, with no
  // conversion line.
  if (cfg.delete_orig && cfg.no_out_opt) {
    print(run.out, "\n  Deleted %d segments\n", c.deleted_elements);
    return;
  }
  if (cfg.no_out_opt != 0) return;
  const char* kind = nullptr;
  switch (cfg.out_type) {
    // Shapes are named only when with_shapes is set, otherwise no line is printed; out_type 1 and
    // -1 share one name, and any value not listed prints nothing.
    case -2: kind = with_shapes ? "shapes" : nullptr; break;
    case 0: kind = "curves"; break;
    case 2: kind = "B-splines"; break;
    case 1:
    case -1: kind = "line strings/lines"; break;
    default: break;
  }
  if (kind != nullptr)
    print(run.out, "\n  Converted %d segments into %d %s\n", c.processed_elements, c.written_elements,
          kind);
}

}  // namespace

void close_design(JoinRun& run) {
  if (!run.setup.design_open) return;
  const std::int16_t word = 0;
  // The console is flushed before the design is closed, so buffered messages come out first.
  run.out.flush();
  dedfpi(&word);
  run.setup.design_open = false;
}

void release_run(JoinRun& run) {
  detach_database(run);
  close_design(run);
  run.table.release();
}

void clean_up(JoinRun& run) {
  detach_database(run);
  close_design(run);
  print(run.out, "\n\n");
  run.table.release();
}

void print_summary(JoinRun& run, SummaryVariant variant) {
  const RunConfig& cfg = run.cfg;
  const RunCounters& c = run.counters;
  std::ostream& out = run.out;
  const bool normal = variant == SummaryVariant::normal;
  // line_pass_error is neither normal nor early: it gets the shapes line, but not the etak line,
  // and it gets the early texts for dangles and levels.
  const bool early = variant == SummaryVariant::early;

  if (cfg.label_opt) print(out, "\n  Placed %d labels\n", c.labels_placed);
  if (cfg.etak && normal) print(out, "\n  Moved %d etak centroids\n", c.etak_moves);
  print_conversion(run, !early);
  if (c.line_ids_updated > 0)
    print(out, "\n  Updated %d %s/%s id values in the %s table using the %s values in the %s table\n",
          c.line_ids_updated, cfg.FromIdCol.c_str(), cfg.ToIdCol.c_str(), cfg.lineTable.c_str(),
          cfg.IdCol.c_str(), cfg.nodeTable.c_str());
  if (c.node_ids_updated > 0)
    print(out,
          "\n  Updated %d node id values in the %s table using the from/to id values in the %s table\n",
          c.node_ids_updated, cfg.nodeTable.c_str(), cfg.lineTable.c_str());
  if (cfg.NVfOpt)
    print(out, "\n  Identified %d multi-value lines and placed circles on level %d\n",
          c.multi_value_count, cfg.NVfLev);
  if (cfg.dangle_opt)
    print(out,
          normal ? "\n  Identified %d dangling endpoints and placed circles on level %d\n"
                 : "\n  Identified %d dangling lines and placed circles on level %d\n",
          c.dangle_count, cfg.d_level_out);
  // These flag and flip counts are read from the configuration, not from the counters, and printed
  // less the 1 they start at.
  if (cfg.dangle_flip != 0) print(out, "\n  Flipped %d dangling lines\n", cfg.dangle_flip - 1);
  if (cfg.join_flag > 0) print(out, "\n  Flagged %d possible join points\n", cfg.join_flag - 1);
  if (cfg.dup_flag > 0) print(out, "\n  Flagged %d multiple node points\n", cfg.dup_flag - 1);
  if (cfg.flip_dbval != 0)
    print(out, "\n  Flipped %d lines based on database values\n", cfg.flip_dbval - 1);
  if (cfg.flip_ids != 0)
    print(out, "\n  Flipped %d lines based on from/to id values\n", cfg.flip_ids - 1);
  if (cfg.multi_opt)
    print(out, "\n  Identified %d Multi-join lines and placed circles on level %d\n",
          c.multi_join_count, cfg.m_level_out);
  if (cfg.over_flag)
    print(out, "\n  Identified %d short overshoot elements and placed ellipses on level %d\n",
          c.overshoot_count, cfg.o_level_out);
  if (cfg.over_opt) print(out, "\n  Deleted %d short overshoot elements\n", c.overshoot_count);
  if (cfg.out_level_mode == 2)
    print(out,
          normal ? "\n  Identified %d multi-level lines and placed ellipses on level %d\n"
                 : "\n  Identified %d split level lines and placed ellipses on level %d\n",
          c.level_change_count, cfg.split_flag_level);
  if (cfg.sym_code[kStyle] == 2)
    print(out, "  Identified %d multi-style lines and placed ellipses on level %d\n",
          c.style_change_count, cfg.sym_flag_level);
  if (cfg.sym_code[kWeight] == 2)
    print(out, "  Identified %d multi-weight lines and placed ellipses on level %d\n",
          c.weight_change_count, cfg.sym_flag_level);
  if (cfg.sym_code[kColor] == 2)
    print(out, "  Identified %d multi-color lines and placed ellipses on level %d\n",
          c.color_change_count, cfg.sym_flag_level);
  if (cfg.sym_code[kClass] == 2)
    print(out, "  Identified %d multi-class lines and placed ellipses on level %d\n",
          c.class_change_count, cfg.sym_flag_level);
  if (cfg.weed_mode > 2 && c.duplicate_vertices >= 0 && cfg.w_angle >= 0)
    print(out, "\n  weeded %d zero length cords", c.duplicate_vertices);
  // With 1000 vertices in and 750 kept, it prints 250 weeded and 25.0 percent; the test
  // vertices_in > 0 keeps the division off zero.
  if (cfg.weed_mode == 4 && cfg.w_angle >= 0 && c.vertices_in > 0) {
    const long in = c.vertices_in;
    const long kept = c.vertices_out;
    print(out,
          "\n  initial vertices   = %ld\n  weeded vertices    = %ld\n  remaining vertices = "
          "%d\n\n  WEEDING reduced number of vertices by %.1f percent\n\n",
          in, in - kept, c.vertices_out, static_cast<double>(in - kept) * 100.0 / static_cast<double>(in));
  }
  // The zero-length count starts at its mode, 2 for delete and 1 for move, so each line subtracts
  // its own start.
  if (cfg.zero_opt > 0 && cfg.zero_level < 1)
    print(out, "\n  deleted %d zero length lines", cfg.zero_opt - 2);
  if (cfg.zero_opt > 0 && cfg.zero_level >= 1)
    print(out, "\n  moved %d zero length lines to level %d", cfg.zero_opt - 1, cfg.zero_level);
  if (cfg.a_level != 0)
    print(out, "\n  Identified %d zingers-like lines and placed circles on level %d\n", c.spikes,
          cfg.a_level);
  out.flush();
}

void finish_run(JoinRun& run) {
  print(run.out, "\n\nQBT_vornel finishing ......\n");
  // Nodes are finished before release_run detaches the database and closes the design.
  if (run.cfg.node_opt) finish_nodes(run);
  release_run(run);
  if (diag)
    print(run.out, "\n %d - %d = %d\n", run.counters.chains_started, run.counters.point_elements,
          run.counters.written_elements);
  print_summary(run, SummaryVariant::normal);
  throw RunEnd{kExitNormal};
}

void finish_at_label_limit(JoinRun& run) {
  release_run(run);
  print_summary(run, SummaryVariant::early);
  throw RunEnd{kExitLabelLimit};
}

void finish_after_error(JoinRun& run, int status) {
  // Only a lost end in the line pass finishes the nodes and prints the summary; any other status
  // prints just the labels and conversion lines.
  if (status == kExitLostEndInLinePass) {
    if (run.cfg.node_opt) finish_nodes(run);
    release_run(run);
    print_summary(run, SummaryVariant::line_pass_error);
  } else {
    release_run(run);
    if (run.cfg.label_opt) print(run.out, "\n  Placed %d labels\n", run.counters.labels_placed);
    print_conversion(run, true);
    // Flushed here because print_summary, which flushes, is not called on this path.
    run.out.flush();
  }
  throw RunEnd{status};
}

}  // namespace vornel::joiner
