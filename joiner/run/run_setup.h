// Run set-up: opening the design file through the host, the TCB values, the
// conversion of every size from master units to UORs, the flag presets and
// the database columns the walk reads.
#pragma once

#include <ostream>

#include "joiner/run/host_link.h"
#include "joiner/run/setup_values.h"
#include "joiner/run_config.h"

namespace vornel::joiner {

// Fills the UOR sizes and flag axes of `values` from values.uor_fact and
// prints the stroking tolerance lines; the configuration keeps its master
// units.
void convert_sizes(const RunConfig& cfg, SetupValues& values, std::ostream& out);

// The eight flag symbology presets.
void set_flag_presets(SetupValues& values);

// The joiner changes the design file, so one that nobody may write is refused
// before the host is started, the way a file that does not open is: "Error
// opening" on `out`, the file and "read-only" on standard error. True when
// refused.
[[nodiscard]] bool refuses_read_only_design(const RunConfig& cfg, std::ostream& out);
// A 3-D design file weeded in x and y alone (-W, -WM, -WR) without -W3: the
// message on `out`, the reason on standard error, and true. Read from the
// file's own header, so that the option check refuses it before the run.
[[nodiscard]] bool refuses_planar_weed(const RunConfig& cfg, std::ostream& out);

// Opens the design file, reads the TCB values, converts the sizes and, when
// an option needs it, attaches the database and finds the columns. A failure
// prints its message, closes what it opened and throws RunEnd.
[[nodiscard]] SetupValues set_up_run(const RunConfig& cfg, HostLink& host, std::ostream& out);

// Position (from 1) of the first of `names` (`count` slots of `width` bytes)
// whose leading characters equal `wanted`; with `whole`, the name must match
// entirely. 0 when none does.
[[nodiscard]] int find_column(const char* names, int width, int count, const char* wanted, bool whole);

}  // namespace vornel::joiner
