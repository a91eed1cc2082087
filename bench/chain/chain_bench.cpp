// Times the whole chain - vornel.pl running pellax, sorvik and vornel - on a
// design file of contour-like linework cut into pieces and stored in
// scattered order, and checks that the run joined it whole.
//
//   bench_chain [--load] [--series] [pieces (default 1000000)] [work folder (default: a temporary one)]
//
// Targets: 1,000,000 pieces in at most 4 seconds, all processes together at
// most 200 MB; 4,000,000 pieces in at most 20 seconds and 500 MB. With
// --load two busy loops run on both cores for the length of a second run,
// which should take at most twice the idle time. --series runs 250,000,
// 1,000,000 and 4,000,000 pieces and prints the time per piece of each, so
// the growth shows. After every run the design file is read back: every
// piece must be deleted and the written elements must form exactly one
// chain per contour the generator made; otherwise the benchmark fails.
//
// In the single-size mode the extractor and the sorter are also timed on
// their own, and the chain runs with the driver's safety copies (the
// default) and without them (--no-backup), in alternating order over three
// rounds; the cost of the copies is the difference of the fastest runs of
// each, which a busy machine disturbs least (target: at most 10%).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/chain/joined_check.h"
#include "bench/common/contour_pieces.h"
#include "bench/common/process_timing.h"

namespace {

namespace fs = std::filesystem;
using vornel::bench::ContourBench;
using vornel::bench::SampledRun;

// Targets by size: up to 1,000,000 pieces 4 s a million and 200 MB; beyond,
// 5 s a million (20 s for 4,000,000) and 500 MB.
double target_seconds(long pieces) { return static_cast<double>(pieces) / 1e6 * (pieces <= 1000000 ? 4.0 : 5.0); }
double target_mb(long pieces) { return pieces <= 1000000 ? 200.0 : 500.0; }
constexpr double kLoadedTargetRatio = 2.0;

// Two processes that keep both cores busy until the object goes.
class BusyLoops {
 public:
  BusyLoops() {
    for (pid_t& pid : pids_) {
      pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
    }
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;
  ~BusyLoops() {
    for (pid_t pid : pids_) {
      if (pid <= 0) continue;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

 private:
  pid_t pids_[2] = {-1, -1};
};

struct ChainRun {
  SampledRun sampled;
  vornel::bench::JoinedFile joined;
  bool whole = false;  // every piece joined, one chain per contour
};

// One driver run on a fresh copy of pieces.dgn, then the check of what it wrote.
ChainRun run_chain(const ContourBench& b, bool guarded) {
  ChainRun run;
  std::error_code ignored;
  fs::remove_all(b.work / "run.dgn.vornel", ignored);
  fs::remove(b.work / "run.db", ignored);
  fs::copy_file(b.work / "pieces.dgn", b.work / "run.dgn", fs::copy_options::overwrite_existing);
  const std::string script = "export PATH='" VORNEL_BIN_DIR "':\"$PATH\" MS_EXE='" VORNEL_BIN_DIR "' && cd '" +
                             b.work.string() + "' && exec perl -S vornel.pl -F run.dgn -ll 10,11" +
                             (guarded ? "" : " --no-backup") + " > chain.log 2>&1";
  const auto sampled = vornel::bench::run_sampled({"/bin/sh", "-c", script}, {}, b.work / "sh.log");
  if (!sampled) return run;
  run.sampled = *sampled;
  if (vornel::bench::exit_code(run.sampled.status) != 0) return run;
  run.joined = vornel::bench::check_joined(b.work / "run.dgn", vornel::bench::design_end(b.file));
  const long contours = vornel::bench::contour_count(b.pieces);
  // A contour of k three-vertex pieces has 2k + 1 vertices.
  run.whole =
      run.joined.unjoined == 0 && run.joined.chains == contours && run.joined.vertices == 2 * b.pieces + contours;
  return run;
}

void print_run(const char* label, const ContourBench& b, const ChainRun& run) {
  const double seconds = run.sampled.seconds;
  std::printf("%s: %ld pieces in %.2f s (%.2f us per piece, %.0f pieces/s), peak %.0f MB all processes together\n",
              label, b.pieces, seconds, seconds * 1e6 / static_cast<double>(b.pieces),
              static_cast<double>(b.pieces) / seconds, static_cast<double>(run.sampled.together_peak_kib) / 1024.0);
  std::printf("  check: %ld chains for %ld contours, %ld pieces left unjoined, %ld elements written: %s\n",
              run.joined.chains, vornel::bench::contour_count(b.pieces), run.joined.unjoined, run.joined.written,
              run.whole ? "joined whole" : "NOT JOINED WHOLE");
}

// The idle run (and with `load` the loaded one) of one file; false when a
// run failed or left the file not joined whole.
bool measure(const ContourBench& b, bool load) {
  const double target = target_seconds(b.pieces);
  const ChainRun idle = run_chain(b, true);
  print_run("idle", b, idle);
  std::printf("  target: at most %.1f s, %.0f MB\n", target, target_mb(b.pieces));
  bool good = idle.whole;
  if (load) {
    ChainRun loaded;
    {
      const BusyLoops busy;
      loaded = run_chain(b, true);
    }
    print_run("two busy loops", b, loaded);
    std::printf("  loaded / idle: %.2f (target: at most %.1f)\n", loaded.sampled.seconds / idle.sampled.seconds,
                kLoadedTargetRatio);
    good = good && loaded.whole;
  }
  if (!good) std::printf("chain log: %s\n", (b.work / "chain.log").c_str());
  return good;
}

// The single-size figures of the steps and of the safety copies.
void steps_and_copies(const ContourBench& b) {
  const std::string in_work = "cd '" + b.work.string() +
                              "' && export PATH='" VORNEL_BIN_DIR "':\"$PATH\" MS_EXE='" VORNEL_BIN_DIR
                              "' QBT_proc=vornel QBT_maxrecords=0 && ";
  int status = 0;
  const double extract_seconds = vornel::bench::timed_shell(
      in_work + "QBT_segpid=bench pellax -F pieces.dgn -ll 10,11 > extract.log 2>&1", status);
  const double sort_seconds = vornel::bench::timed_shell(in_work +
                                                             "sed -n 's/^set /export /p' dimen.bench > settings.sh && "
                                                             ". ./settings.sh && sorvik startstp.bench sorted.bench "
                                                             "> sort.log 2>&1",
                                                         status);
  std::printf("pellax alone: %.2f s, sorvik alone: %.2f s\n", extract_seconds, sort_seconds);
  double guarded = 1e30;
  double unguarded = 1e30;
  for (int round = 0; round < 3; ++round) {
    for (const bool with_copies : {round % 2 == 0, round % 2 != 0}) {
      const double took = run_chain(b, with_copies).sampled.seconds;
      double& best = with_copies ? guarded : unguarded;
      best = std::min(best, took);
    }
  }
  std::printf(
      "fastest of three: %.2f s with safety copies, %.2f s without (--no-backup): the copies cost %+.1f%% "
      "(target: at most +10%%)\n",
      guarded, unguarded, (guarded / unguarded - 1.0) * 100.0);
}

}  // namespace

int main(int argc, char** argv) {
  bool load = false;
  bool series = false;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--load") {
      load = true;
    } else if (arg == "--series") {
      series = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  std::vector<std::string> counts;
  if (series) {
    counts = {"250000", "1000000", "4000000"};
  } else {
    counts = {rest.size() > 1 ? rest[1] : "1000000"};
  }
  bool good = true;
  for (std::string& count : counts) {
    std::vector<char*> args = {rest[0], count.data()};
    if (rest.size() > 2) args.push_back(rest[2]);
    const ContourBench b = vornel::bench::contour_bench(static_cast<int>(args.size()), args.data(), "bench_chain");
    std::printf("design file: %ld pieces, %zu bytes\n", b.pieces, b.file.size());
    std::fflush(stdout);
    const bool whole = measure(b, load);
    if (!series && whole) steps_and_copies(b);
    good = good && whole;
    std::fflush(stdout);
    if (b.own_folder && whole) fs::remove_all(b.work);
  }
  return good ? 0 : 1;
}
