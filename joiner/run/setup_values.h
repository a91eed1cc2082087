// What the set-up derives from the design file and the options: the unit
// factor and global origin, the graphic group every placement resets to,
// every size of the options in UORs, the flag presets and the database
// column numbers. Filled once by set_up_run and read-only afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "client/operations/operations.h"
#include "joiner/run_config.h"

namespace vornel::joiner {

using Axes = std::array<double, 2>;

// Stroking tolerances in UORs; 0 or below lets the stroke choose its own.
struct StrokeTolerances {
  double arc = -1.0;
  double bspline = -1.0;
  double curve = -1.0;
};

struct SetupValues {
  double uor_fact = 1.0;
  std::array<double, 3> global_origin{};
  std::array<std::int16_t, 2> gg_state{3, 0};

  // Flags: the axes of each kind and their symbology presets.
  Axes dangle_axes{}, join_flag_axes{}, mult_axes{}, dup_flag_axes{}, over_axes{}, split_axes{}, nv_axes{};
  std::array<Axes, 4> sym_axes{};  // style, weight, colour, class
  client::Symbology flag_sym_join, flag_sym_dangle, flag_sym_over, flag_sym_multi, flag_sym_style, flag_sym_weight,
      flag_sym_color, flag_sym_class;
  std::int32_t over_size_uor = 0;
  std::int32_t over_dist_uor = 0;

  // Labels: the text size they start with, distance, spacing and offsets.
  std::array<std::int32_t, 2> lab_text_size{};
  std::int32_t lab_dist_uor = 0;
  std::int32_t lab_space_uor = 0;
  std::array<std::int32_t, 2> lab_off_uor{};

  // Weeding, centroids, slope breaks and stroking.
  std::int32_t ras_pixel_uor = 0;
  float w_dist_uor = 0;
  float w_length_uor = 0;
  double flg_size_uor = 0;
  std::array<std::int32_t, 2> centroid_text_size_uor{};  // width and height
  NumberedArray<double, kMaxBreakIntervals> brk_min_len_uor;
  StrokeTolerances stroke_tolerances;

  // Columns (from 1) that the walk reads with db_getfld.
  std::int16_t nv_col = 0, gg_col_no = 0, lab_col_no = 0, dxf_angle_col = 0, dxf_layer_col = 0, dxf_size_col = 0,
               dbval_col_no = 0, from_id_col_no = 0, to_id_col_no = 0, node_id_col_no = 0;
};

}  // namespace vornel::joiner
