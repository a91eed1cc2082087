// The counters the run summary reports, raised by the part of the walk that
// does the counted work. The counters that belong to an option start at 1
// when it is given and the summary prints them less one; the zero-length
// count starts at the option's mode (1 move, 2 delete), which element output
// also reads as its switch.
#pragma once

#include <cstdint>

#include "joiner/run_config.h"

namespace vornel::joiner {

struct RunCounters {
  RunCounters() = default;
  explicit RunCounters(const RunConfig& cfg) {
    zero_length_lines = cfg.zero_opt;
    join_flags = cfg.join_flag;
    dup_flags = cfg.dup_flag;
    dangle_flips = cfg.dangle_flip;
    id_flips = cfg.flip_ids;
    value_flips = cfg.flip_dbval;
  }

  // The walk.
  std::int32_t processed_elements = 0;
  std::int32_t point_elements = 0;
  std::int32_t deleted_elements = 0;
  std::int32_t progress_count = 0;
  std::int32_t chains_started = 0;  // chains started in the line passes

  // Chain output and weeding.
  std::int32_t written_elements = 0;  // elements placed, a long chain in pieces
  std::int32_t chains_written = 0;    // chains that placed at least one element
  std::int32_t shapes_written = 0;    // of them, closed chains placed as one shape
  std::int32_t complex_written = 0;   // of them, chains grouped under a complex header
  std::int32_t duplicate_vertices = 0;
  std::int32_t vertices_in = 0;
  std::int32_t vertices_out = 0;
  std::int32_t spikes = 0;
  std::int32_t etak_moves = 0;
  std::int16_t zero_length_lines = 0;

  // Flags.
  std::int32_t dangle_count = 0, multi_join_count = 0, overshoot_count = 0, multi_value_count = 0,
               level_change_count = 0, style_change_count = 0, weight_change_count = 0, color_change_count = 0,
               class_change_count = 0;
  std::int16_t join_flags = 0;
  std::int16_t dup_flags = 0;

  // Flips.
  std::int16_t dangle_flips = 0;
  std::int16_t id_flips = 0;
  std::int16_t value_flips = 0;

  // Labels and ids.
  std::int32_t labels_placed = 0;
  std::int32_t line_ids_updated = 0;
  std::int32_t node_ids_updated = 0;
};

}  // namespace vornel::joiner
