// vornel, the joiner: reads its command line and environment into the run
// configuration, sets the run up through the design host, loads the sorted
// point list and joins the linework.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "help/help_request.h"
#include "help/help_texts.h"
#include "joiner/command_line.h"
#include "joiner/console_print.h"
#include "joiner/engine/join_engine.h"
#include "joiner/engine/walk_state.h"
#include "joiner/exit_status.h"
#include "joiner/option_check.h"
#include "joiner/run/host_link.h"
#include "joiner/run/run_counts_file.h"
#include "joiner/run/run_end.h"
#include "joiner/run/run_setup.h"
#include "joiner/stages/run_finish.h"
#include "joiner/stages/walk_stages.h"

namespace {

using namespace vornel::joiner;

[[noreturn]] void fail_load(HostLink& host, int status) {
  host.release();
  throw RunEnd{status};
}

// Opens the sorted point list, sizes the table by it and loads it. The list
// is looked at before anything is allocated, so a record count that the list
// cannot hold never sizes the table beyond the list.
void load_point_table(const RunConfig& cfg, HostLink& host, PointTable& table, std::ostream& out) {
  const bool node_links = cfg.node_opt || cfg.id_n2l || cfg.id_l2n;
  if (!table.open_list(cfg.ptsname.c_str(), cfg.dimen, node_links, out)) {
    print(out, "\nerror opening %s", cfg.ptsname.c_str());
    fail_load(host, kExitPointListNotOpened);
  }
  try {
    table.allocate(cfg.dimen, cfg.maxverts, node_links);
  } catch (const std::bad_alloc&) {
    print(out, "\nInsufficient memory to allocate space for pts(%ld)", static_cast<long>(cfg.maxverts));
    out.flush();
    fail_load(host, kExitOutOfMemory);
  }
  std::int64_t failed = 0;
  switch (table.load(out, failed)) {
    case PointTable::LoadResult::loaded:
      return;
    case PointTable::LoadResult::too_short:
      print(out, "\nerror reading %s at line %ld", cfg.ptsname.c_str(), static_cast<long>(failed));
      fail_load(host, kExitPointListShort);
  }
}

// Sets the run up, walks the point table and finishes; the exit status.
int walk(const RunConfig& cfg, RunCounters& counters, PendingUpdates& updates) {
  std::ostream& out = updates.out();
  HostLink host(out);
  try {
    const SetupValues setup = set_up_run(cfg, host, out);
    PointTable table;
    load_point_table(cfg, host, table, out);
    const RunFinish finish(cfg, counters, host, updates);
    const RunContext run{cfg, setup, out, updates, std::cerr};
    // The chain and element buffers are too large for the stack.
    const auto walk = std::make_unique<WalkState>(run);
    const auto stages = std::make_unique<WalkStages>(run, *walk, table, counters);
    JoinEngine engine(run, *walk, *stages, table, counters);
    try {
      engine.run();
    } catch (const FinishEarly& early) {
      if (early.why == FinishEarly::Why::label_limit) return finish.at_label_limit();
      return finish.after_lost_end(early.status, stages->node_work());
    }
    return finish.normal(stages->node_work());
  } catch (const RunEnd& end) {
    // The early exits of the walk leave without the finish; the host still
    // gets its file closed so no edit is left pending.
    host.close_design();
    out.flush();
    return end.status;
  }
}

// The run, and its counters for the driver when it asks for them.
int join(const RunConfig& cfg, std::ostream& out) {
  RunCounters counters(cfg);
  int status = 0;
  {
    PendingUpdates updates(out);
    status = walk(cfg, counters, updates);
    // Every answer is in and printed before the line on refused writes.
    updates.settle();
    out.flush();
    status = fail_on_refused_writes(updates, status, std::cerr);
  }
  if (const char* counts = std::getenv(kRunCountsVariable); counts != nullptr && *counts != '\0') {
    if (!write_run_counts_file(counts, cfg, counters, status))
      std::cerr << "vornel: " << counts << ": the run's counts could not be written\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // "-h" keeps its own usage text and status.
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::has_own_meaning))
    return vornel::help::print_help(vornel::help::kVornelHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("vornel");
  std::vector<std::string_view> args(argv, argv + argc);
  const bool check_only = take_flag(args, kCheckOptionsFlag);
  const EnvLookup env = check_only ? check_environment(process_environment()) : process_environment();
  OptionNotes notes;
  auto outcome = configure_run(args, env, std::cout, notes);
  std::cout.flush();
  if (const auto* stop = std::get_if<RunExit>(&outcome)) return stop->status;
  const RunConfig& cfg = std::get<RunConfig>(outcome);
  const bool already_warned = std::getenv(kOptionsCheckedVariable) != nullptr;
  if (const auto stop = report_option_notes(notes, already_warned, std::cerr)) return *stop;
  if (check_only) {
    if (refuses_read_only_design(cfg, std::cout)) return kExitDesignNotOpened;
    return refuses_planar_weed(cfg, std::cout) ? kExitPlanarWeedOf3d : kExitNormal;
  }
  return join(cfg, std::cout);
}
