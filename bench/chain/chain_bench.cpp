// Times the whole chain - vornel.pl running pellax, sorvik and vornel - on a
// design file of contour-like linework cut into pieces and stored in
// scattered order, and prints the elements per second.
//
//   bench_chain [pieces (default 1000000)] [work folder (default: a temporary one)]
//
// Target: 1,000,000 pieces in at most 8 seconds. The extractor and the
// sorter are also timed on their own, so the joiner's share shows. The extractor writes at
// most 1,250,000 point records from one design file (625,000 two-point
// pieces) and says so; the figure printed counts the elements it took.
//
// The chain runs twice on the same file: with the driver's safety copies
// (the default) and without them (--no-backup), in alternating order over
// three rounds; the cost of the copies is the difference of the fastest runs
// of each, which a busy machine disturbs least (target: at most 10%).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/common/contour_pieces.h"
#include "bench/common/process_timing.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTargetSeconds = 8.0;

// The element count of the extractor's last "elements identified" line.
long elements_identified(const fs::path& log) {
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = text.rfind(" elements identified");
  if (at == std::string::npos) return 0;
  std::size_t start = at;
  while (start > 0 && text[start - 1] == ' ') --start;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])) != 0) --start;
  return std::atol(text.c_str() + start);
}

}  // namespace

int main(int argc, char** argv) {
  const auto& [pieces, work, own_folder, file] = vornel::bench::contour_bench(argc, argv, "bench_chain");
  std::printf("design file: %ld pieces, %zu bytes\n", pieces, file.size());

  const std::string in_work = "cd '" + work.string() +
                              "' && export PATH='" VORNEL_BIN_DIR "':\"$PATH\" MS_EXE='" VORNEL_BIN_DIR
                              "' QBT_proc=vornel && ";
  const auto timed = vornel::bench::timed_shell;
  int step_status = 0;
  const double extract_seconds =
      timed(in_work + "QBT_segpid=bench pellax -F pieces.dgn -ll 10,11 > extract.log 2>&1", step_status);
  const double sort_seconds = timed(in_work +
                                        "sed -n 's/^set /export /p' dimen.bench > settings.sh && "
                                        ". ./settings.sh && sorvik startstp.bench sorted.bench "
                                        "> sort.log 2>&1",
                                    step_status);
  std::printf("pellax alone: %.2f s, sorvik alone: %.2f s\n", extract_seconds, sort_seconds);

  // Each run starts from the file as made, without the run state of the one
  // before.
  const std::string fresh = "cp pieces.dgn run.dgn && rm -rf run.db run.dgn.vornel && ";
  int status = 0;
  double seconds = 1e30;
  double unguarded_seconds = 1e30;
  for (int round = 0; round < 3; ++round) {
    for (const bool guarded : {round % 2 == 0, round % 2 != 0}) {
      int run_status = 0;
      timed(in_work + fresh + "sync", run_status);
      const double took = timed(
          in_work + "perl -S vornel.pl -F run.dgn -ll 10,11" + (guarded ? "" : " --no-backup") + " > chain.log 2>&1",
          run_status);
      if (vornel::bench::exit_code(run_status) != 0) status = run_status;
      double& best = guarded ? seconds : unguarded_seconds;
      best = std::min(best, took);
    }
  }

  const int exit_status = vornel::bench::exit_code(status);
  std::printf("chain exit status: %d (log: %s)\n", exit_status, (work / "chain.log").c_str());
  const long taken = elements_identified(work / "chain.log");
  if (taken < pieces) {
    std::printf("the extractor stopped at its record limit: %ld of %ld pieces taken\n", taken, pieces);
  }
  std::printf("whole chain: %.2f s, %.0f elements per second (target: at most %.0f s)\n", seconds,
              static_cast<double>(taken) / seconds, kTargetSeconds);
  std::printf("without safety copies (--no-backup): %.2f s; the copies cost %+.1f%% (target: at most +10%%)\n",
              unguarded_seconds, (seconds / unguarded_seconds - 1.0) * 100.0);
  if (own_folder && exit_status == 0) fs::remove_all(work);
  return exit_status == 0 ? 0 : 1;
}
