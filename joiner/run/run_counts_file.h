// The run's counters in a form a program reads: one "name=value" line each,
// written when the driver names a file in QBT_summary. The console summary
// stays as it is; this file goes beside it.
#pragma once

#include <ostream>
#include <string>

#include "joiner/run/run_counters.h"
#include "joiner/run_config.h"

namespace vornel::joiner {

inline constexpr const char* kRunCountsVariable = "QBT_summary";

// Writes the counters as they stand and the exit status. Counters of an
// option that start at 1 are written less one, as the console prints them.
void write_run_counts(const RunConfig& cfg, const RunCounters& counters, int status, std::ostream& out);

// Writes them to `path` (replacing it); false when the file cannot be written.
[[nodiscard]] bool write_run_counts_file(const std::string& path, const RunConfig& cfg, const RunCounters& counters,
                                         int status);

}  // namespace vornel::joiner
