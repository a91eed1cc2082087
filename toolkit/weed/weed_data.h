// The tolerance weeder: thins a chain in place by offset, chord length and
// bearing tolerances, or flags zingers when the angle tolerance is negative.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "toolkit/weed/weed_limits.h"
#include "toolkit/weed/zinger_flag.h"

namespace vornel::toolkit {

// A chain thinned in place: vertices[0 .. last_index] (stride 2 or 3);
// last_index is rewritten.
struct WeedChain {
  std::span<int32_t> vertices;
  int32_t& last_index;
  int stride = 2;
};

// The tolerances of one weeding.
//   distance > 0  largest offset of a removed vertex from its chord
//   length   > 0  longest chord; < 0: only vertices within |length| of
//                 either chord end may go
//   angle    > 0  largest bearing change in degrees; < 0: nothing is
//                 thinned and zingers are flagged. All three 0 set angle to
//                 0.005 for this and later calls.
struct WeedTolerances {
  float distance = 0.0f;
  float length = 0.0f;
  float& angle;
};

// The caller's running counts, raised by the vertex counts before and after.
struct WeedCounts {
  int32_t& vertices_in;
  int32_t& vertices_out;
};

// Where the zingers found go: each is counted and, with a placer, flagged on
// `level` with a flag of `size`. unit_factor and global_origin (x, y) only
// convert traced positions to master units.
struct ZingerFlags {
  int16_t level = 0;
  double size = 0.0;
  int32_t& count;
  double unit_factor = 1.0;
  std::span<const double> global_origin;
  ZingerFlagPlacer* placer = nullptr;  // null: counted only
};

// Thins `chain` by the tolerances; every decision is taken in plan and a
// three-dimensional chain's elevations move with their vertices. Chains
// longer than kWeedMaxVertices, or longer than the array holds, are left as
// they are and reported (see WeedResult). Traces, zinger reports and
// refusals go to `console`.
[[nodiscard]] WeedResult weed_chain(std::ostream& console, const WeedChain& chain, const WeedTolerances& tolerances,
                                    const WeedCounts& counts, const ZingerFlags& zingers, int16_t debug);

// weed_chain in the toolkit's long form, for two-dimensional chains (stride
// 2): the arguments are those of the structs above, *last_index the chain's
// last index and global_origin two doubles.
[[nodiscard]] WeedResult weed_data(std::ostream& console, std::span<int32_t> vertices, int32_t* last_index,
                                   float distance_tol, float length_tol, float* angle_tol, int16_t debug,
                                   int32_t* vertices_in, int32_t* vertices_out, int16_t flag_level, double flag_size,
                                   int32_t* zinger_count, double unit_factor, const double* global_origin,
                                   ZingerFlagPlacer* flag_placer);

// The same for three-dimensional chains (stride 3).
[[nodiscard]] WeedResult weed_data3d(std::ostream& console, std::span<int32_t> vertices, int32_t* last_index,
                                     float distance_tol, float length_tol, float* angle_tol, int16_t debug,
                                     int32_t* vertices_in, int32_t* vertices_out, int16_t flag_level, double flag_size,
                                     int32_t* zinger_count, double unit_factor, const double* global_origin,
                                     ZingerFlagPlacer* flag_placer);

}  // namespace vornel::toolkit
