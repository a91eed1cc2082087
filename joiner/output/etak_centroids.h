// The etak switch: the texts beside the middle of a chain's first segment
// drop ten levels.
#pragma once

#include "joiner/engine/element_vertices.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

// Moves the texts the point table holds 4 UORs to the left and right of the
// middle of the first segment of `first`, the element a chain starts with,
// appended `reversed` or in its own direction.
void move_etak_centroids(const RunContext& run, const PointTable& table, const CurrentElement& first, bool reversed,
                         RunCounters& counters);

}  // namespace vornel::joiner
