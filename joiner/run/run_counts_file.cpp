/*
 * Writes the run's counters as name=value lines, the exit status first and then the walk, flag,
 * flip, id and weeding counts, in a fixed order. The counts of options that start at 1 are lowered
 * back to real counts, as the console summary does, and the zero-length count is lowered by its
 * mode.
 */
#include "joiner/run/run_counts_file.h"

#include <fstream>

namespace vornel::joiner {

namespace {

// An option's counter that starts at 1 when the option is given.
int less_one(int counter) { return counter > 0 ? counter - 1 : 0; }

}  // namespace

void write_run_counts(const RunConfig& cfg, const RunCounters& c, int status, std::ostream& out) {
  // Every value is widened to long long, so int16 and int32 counters print alike.
  const auto line = [&out](const char* name, long long value) { out << name << '=' << value << '\n'; };
  line("status", status);
  line("segments_joined", c.processed_elements);
  line("point_elements", c.point_elements);
  line("elements_written", c.written_elements);
  line("chains_written", c.chains_written);
  line("shapes_written", c.shapes_written);
  line("complex_chains_written", c.complex_written);
  line("elements_deleted", c.deleted_elements);
  line("dangling_ends", c.dangle_count);
  line("multi_joins", c.multi_join_count);
  line("overshoots", c.overshoot_count);
  line("multi_values", c.multi_value_count);
  line("level_changes", c.level_change_count);
  line("style_changes", c.style_change_count);
  line("weight_changes", c.weight_change_count);
  line("color_changes", c.color_change_count);
  line("class_changes", c.class_change_count);
  line("join_points", less_one(c.join_flags));
  line("multiple_nodes", less_one(c.dup_flags));
  line("zingers", c.spikes);
  line("dangle_flips", less_one(c.dangle_flips));
  line("id_flips", less_one(c.id_flips));
  line("value_flips", less_one(c.value_flips));
  line("labels_placed", c.labels_placed);
  line("line_ids_updated", c.line_ids_updated);
  line("node_ids_updated", c.node_ids_updated);
  line("etak_moves", c.etak_moves);
  line("weed_mode", cfg.weed_mode);
  line("vertices_in", c.vertices_in);
  line("vertices_out", c.vertices_out);
  line("zero_length_cords", c.duplicate_vertices);
  // Moved lines count from 1, deleted ones from 2 (the option's mode).
  line("zero_length_lines", c.zero_length_lines > 0 ? c.zero_length_lines - cfg.zero_opt : 0);
}

bool write_run_counts_file(const std::string& path, const RunConfig& cfg, const RunCounters& counters, int status) {
  std::ofstream file(path, std::ios::trunc);
  if (!file) return false;
  write_run_counts(cfg, counters, status, file);
  // Flushing before the stream is tested makes a failed write show up as false instead of being
  // lost when the file closes.
  file.flush();
  return static_cast<bool>(file);
}

}  // namespace vornel::joiner
