// vornel, the joiner: reads its command line and environment into the run
// configuration, sets the run up through the design host, loads the sorted
// point list and joins the linework.
#include <iostream>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "joiner/command_line.h"
#include "joiner/console_print.h"
#include "joiner/engine/join_engine.h"
#include "joiner/exit_status.h"
#include "joiner/run/run_finish.h"
#include "joiner/run/run_setup.h"

namespace {

using namespace vornel::joiner;

[[noreturn]] void fail_load(JoinRun& run, int status) {
  release_run(run);
  throw RunEnd{status};
}

// Opens the sorted point list, sizes the table by it and loads it. The list
// is looked at before anything is allocated, so a record count that the list
// cannot hold never sizes the table beyond the list.
void load_point_table(JoinRun& run) {
  const RunConfig& cfg = run.cfg;
  const bool node_links = cfg.node_opt || cfg.id_n2l || cfg.id_l2n;
  if (!run.table.open_list(cfg.ptsname.c_str(), cfg.dimen, node_links, run.out)) {
    print(run.out, "\nerror opening %s", cfg.ptsname.c_str());
    fail_load(run, kExitPointListNotOpened);
  }
  try {
    run.table.allocate(cfg.dimen, cfg.maxverts, node_links);
  } catch (const std::bad_alloc&) {
    print(run.out, "\nInsufficient memory to allocate space for pts(%ld)", static_cast<long>(cfg.maxverts));
    run.out.flush();
    fail_load(run, kExitOutOfMemory);
  }
  std::int64_t failed = 0;
  switch (run.table.load(run.out, failed)) {
    case PointTable::LoadResult::loaded:
      return;
    case PointTable::LoadResult::too_short:
      print(run.out, "\nerror reading %s at line %ld", cfg.ptsname.c_str(), static_cast<long>(failed));
      fail_load(run, kExitPointListShort);
  }
}

int join(RunConfig& cfg) {
  auto run = std::make_unique<JoinRun>(cfg, std::cout);
  try {
    set_up_run(*run);
    load_point_table(*run);
    run_join_passes(*run);
    finish_run(*run);
  } catch (const RunEnd& end) {
    // The early exits of the walk leave without the finish; the host still
    // gets its file closed so no edit is left pending.
    close_design(*run);
    std::cout.flush();
    return end.status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  auto outcome = configure_run(args, process_environment(), std::cout);
  std::cout.flush();
  if (const auto* stop = std::get_if<RunExit>(&outcome)) return stop->status;
  return join(std::get<RunConfig>(outcome));
}
