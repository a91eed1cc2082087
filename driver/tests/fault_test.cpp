// Runs killed at random moments: the design host, the joiner, the extractor
// and the driver itself, with SIGKILL and SIGINT, on a design file of 200,000
// pieces with a database. After every kill the driver (or, when the driver
// itself died, the next start or --recover) leaves the design file byte for
// byte and every table row for row as they were; one more run then gives
// what a run that was never interrupted gives.
//
// Two jobs take turns: one writes a node row for every node (its database
// changes all along the run), a quicker one only flags dangles and nodes.
// VORNEL_FAULT_SEED repeats a sequence of moments; VORNEL_FAULT_KILLS asks
// for more kills than the 32 of a CI run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/run_objects.h"
#include "testsupport/started_program.h"

namespace {

using namespace std::chrono_literals;
using vornel::testing::descendants;
using vornel::testing::descendants_named;
using vornel::testing::ProgramResult;
using vornel::testing::run_program;
using vornel::testing::StartedProgram;
using vornel::testing::wait_until;
using Clock = std::chrono::steady_clock;

// The processes of the run's steps named `name`. The check the driver runs
// before the extractor (vornel --check-options) touches no file, so it is
// no step a fault can hit, and it ends before the extractor starts. A
// process that has ended and waits to be reaped keeps its name but shows no
// command line: it is no step either (else the ended check passes for the
// joiner while the extractor is still to come).
std::vector<pid_t> steps_named(pid_t root, const std::string& name) {
  std::vector<pid_t> pids = descendants_named(root, name);
  std::erase_if(pids, [](pid_t pid) {
    // Read through the stream, which turns the read error of a process that
    // ends meanwhile into an empty line (a buffer iterator would throw).
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string cmdline;
    std::getline(in, cmdline);
    return cmdline.empty() || cmdline.find("--check-options") != std::string::npos;
  });
  return pids;
}

enum class Victim { host, joiner, extractor, driver };

const char* victim_name(Victim victim) {
  switch (victim) {
    case Victim::host:
      return "dgnhost";
    case Victim::joiner:
      return "vornel";
    case Victim::extractor:
      return "pellax";
    case Victim::driver:
      return "driver";
  }
  return "";
}

struct Kill {
  Victim victim;
  int signal;
};

// How long the steps of an uninterrupted run take, so that the kills fall
// anywhere in them.
struct RunTimes {
  Clock::duration whole{};
  Clock::duration extractor{};
  Clock::duration joiner{};
};

struct Job {
  const char* name;
  std::vector<std::string> options;
  RunTimes times;
  std::string joined_rows;  // the database after an uninterrupted run
  std::string joined_design() const { return std::string(name) + ".joined.dgn"; }
};

// The driver's orphans come to the test, so that a process the run left
// behind is still found below it.
void adopt_orphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Reaps adopted processes that have ended.
void reap_adopted() {
  for (;;) {
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
    waitpid(info.si_pid, nullptr, 0);
  }
}

class FaultTest : public vornel::testing::DriverFixture {
 protected:
  void SetUp() override {
    adopt_orphans();
    make_pieces(200000, "original.dgn");
    make_node_database("original.db");
    restore_originals();
    original_rows_ = dump_database("pieces.db");
  }

  void restore_originals() const {
    std::filesystem::copy_file(dir_ / "original.dgn", dir_ / "pieces.dgn",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(dir_ / "original.db", dir_ / "pieces.db",
                               std::filesystem::copy_options::overwrite_existing);
  }

  static std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& extra) {
    options.insert(options.end(), extra.begin(), extra.end());
    return options;
  }

  // An uninterrupted run of the job, timed step by step; the files it gives
  // are kept, then undone.
  void learn(Job& job) {
    const auto start = Clock::now();
    StartedProgram run = start_driver(job.options);
    Clock::time_point extractor_seen{}, joiner_seen{};
    while (!run.has_ended()) {
      const bool extracting = !steps_named(run.pid(), "pellax").empty();
      const bool joining = !steps_named(run.pid(), "vornel").empty();
      if (extracting && extractor_seen == Clock::time_point{}) extractor_seen = Clock::now();
      if (joining && joiner_seen == Clock::time_point{}) joiner_seen = Clock::now();
      if (!extracting && extractor_seen != Clock::time_point{} && job.times.extractor == Clock::duration{})
        job.times.extractor = Clock::now() - extractor_seen;
      std::this_thread::sleep_for(5ms);
    }
    const ProgramResult result = run.wait();
    ASSERT_EQ(result.exit_status, 0) << result.output;
    job.times.whole = Clock::now() - start;
    job.times.joiner = Clock::now() - joiner_seen;
    std::filesystem::copy_file(dir_ / "pieces.dgn", dir_ / job.joined_design(),
                               std::filesystem::copy_options::overwrite_existing);
    job.joined_rows = dump_database("pieces.db");
    ASSERT_EQ(drive({"--undo", "-F", "pieces.dgn"}).exit_status, 0);
  }

  // Waits for a process named `name` below the driver; 0 when the run ends
  // first.
  static pid_t await_process(StartedProgram& run, const char* name) {
    pid_t found = 0;
    wait_until(
        [&] {
          const auto pids = steps_named(run.pid(), name);
          if (!pids.empty()) found = pids.front();
          return found != 0 || run.has_ended();
        },
        60s);
    return found;
  }

  // Kills the victim at a random moment of its life; true when the signal
  // reached a running process.
  static bool strike(StartedProgram& run, const Kill& kill, const RunTimes& times, std::mt19937& random) {
    // Within the first 80% of the life learned: later runs may be quicker.
    auto moment = [&](Clock::duration span) {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 4 / 5;
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, micros)(random)));
    };
    pid_t target = 0;
    switch (kill.victim) {
      case Victim::driver:
        moment(times.whole);
        target = run.pid();
        break;
      case Victim::host: {
        // Mostly the joiner's host, which writes; sometimes the extractor's.
        const bool joiners = std::uniform_int_distribution<int>(0, 3)(random) != 0;
        if (joiners && await_process(run, "vornel") == 0) break;
        target = await_process(run, "dgnhost");
        moment(joiners ? times.joiner : times.extractor);
        break;
      }
      case Victim::extractor:
        target = await_process(run, "pellax");
        moment(times.extractor);
        break;
      case Victim::joiner:
        target = await_process(run, "vornel");
        moment(times.joiner);
        break;
    }
    return target != 0 && !run.has_ended() && ::kill(target, kill.signal) == 0;
  }

  // After a driver killed by SIGKILL the tools die with it; what it changed
  // is put back by the next start: alternately --recover, and a run that
  // the joiner's check refuses at once.
  void start_after_killed_driver(const Job& job, bool by_next_run) const {
    const ProgramResult next =
        by_next_run ? drive(with(job.options, {"-L", "99"})) : drive({"--recover", "-F", "pieces.dgn"});
    EXPECT_EQ(next.exit_status, by_next_run ? 2 : 0) << next.output;
  }

  std::string original_rows_;
};

TEST_F(FaultTest, EveryKilledRunLeavesTheFilesAsTheyWereAndTheNextRunMatchesAnUninterruptedOne) {
  const std::vector<std::string> common = {"-F", "pieces.dgn", "-ll", "10,11", "-D", "12,2"};
  std::array<Job, 2> jobs = {Job{"nodes", with(common, {"-PN", "30,nodes,node_id,cnt,x,y"}), {}, {}},
                             Job{"flags", with(common, {"-M", "13,2"}), {}, {}}};
  for (Job& job : jobs) {
    learn(job);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(byte_difference(job.joined_design(), "original.dgn"), "");
  }
  ASSERT_NE(jobs[0].joined_rows, original_rows_);

  const char* seed_text = std::getenv("VORNEL_FAULT_SEED");
  const unsigned seed =
      seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : std::random_device{}();
  const char* kills_text = std::getenv("VORNEL_FAULT_KILLS");
  const int wanted = kills_text ? std::max(1, std::atoi(kills_text)) : 32;
  std::cout << "fault test: seed " << seed << ", " << wanted << " kills" << std::endl;
  std::mt19937 random(seed);

  std::vector<Kill> plan;
  while (static_cast<int>(plan.size()) < wanted)
    for (Victim victim : {Victim::host, Victim::joiner, Victim::extractor, Victim::driver})
      for (int signal : {SIGKILL, SIGINT}) plan.push_back({victim, signal});
  plan.resize(static_cast<std::size_t>(wanted));
  std::shuffle(plan.begin(), plan.end(), random);

  int landed = 0;
  int attempt = 0;
  for (; landed < wanted && attempt < wanted * 6; ++attempt) {
    const Kill kill = plan[static_cast<std::size_t>(landed)];
    Job& job = jobs[static_cast<std::size_t>(attempt) % jobs.size()];
    SCOPED_TRACE(std::string("attempt ") + std::to_string(attempt) + ", job " + job.name + ": " +
                 strsignal(kill.signal) + " to " + victim_name(kill.victim));
    StartedProgram run = start_driver(job.options);
    bool struck = strike(run, kill, job.times, random);
    ASSERT_TRUE(wait_until([&] { return run.has_ended(); }, 120s)) << "the driver hangs";
    const ProgramResult result = run.wait();
    reap_adopted();

    if (result.exit_status == 0) {
      // The kill came too late: the run completed, and undo takes it back.
      EXPECT_EQ(byte_difference("pieces.dgn", job.joined_design()), "") << result.output;
      EXPECT_EQ(dump_database("pieces.db"), job.joined_rows);
      ASSERT_EQ(drive({"--undo", "-F", "pieces.dgn"}).exit_status, 0);
    } else if (kill.victim == Victim::driver && kill.signal == SIGKILL) {
      start_after_killed_driver(job, landed % 2 == 1);
      if (byte_difference("pieces.dgn", job.joined_design()).empty()) {
        // Killed after its commit: the run had completed, and undo takes it
        // back. The kill did not test a restore, so it does not count.
        EXPECT_EQ(dump_database("pieces.db"), job.joined_rows);
        ASSERT_EQ(drive({"--undo", "-F", "pieces.dgn"}).exit_status, 0);
        struck = false;
      }
    } else if (kill.victim == Victim::driver && result.exit_status == -1 && result.output.empty()) {
      // The interrupt came before the interpreter ran the driver's first
      // line: it ends by the signal's default action, with nothing started.
      EXPECT_TRUE(run_files().empty());
    } else if (kill.victim == Victim::driver) {
      EXPECT_EQ(result.exit_status, 130) << result.output;
      EXPECT_NE(result.output.find("interrupted (SIGINT)"), std::string::npos) << result.output;
      EXPECT_NE(result.output.find("are as before the run"), std::string::npos) << result.output;
      EXPECT_TRUE(run_files().empty()) << result.output;
    } else {
      EXPECT_NE(result.output.find("are as before the run"), std::string::npos) << result.output;
    }
    if (result.exit_status != 0 && struck) ++landed;

    EXPECT_EQ(byte_difference("pieces.dgn", "original.dgn"), "") << result.output;
    EXPECT_EQ(dump_database("pieces.db"), original_rows_) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pieces.dgn.vornel" / "running"));
    EXPECT_TRUE(wait_until([] { return descendants(getpid()).empty(); }, 10s)) << "processes of the run are left";
    reap_adopted();
    if (HasFailure()) return;
    remove_run_files();
  }
  EXPECT_GE(landed, wanted);
  std::cout << "fault test: " << landed << " kills landed in " << attempt << " runs" << std::endl;

  const ProgramResult last = drive(jobs[0].options);
  ASSERT_EQ(last.exit_status, 0) << last.output;
  EXPECT_EQ(byte_difference("pieces.dgn", jobs[0].joined_design()), "");
  EXPECT_EQ(dump_database("pieces.db"), jobs[0].joined_rows);
}

// The options of a run that writes node rows all along.
std::vector<std::string> node_run(const std::string& design = "pieces.dgn") {
  return {"-F", design, "-ll", "10,11", "-PN", "30,nodes,node_id,cnt,x,y"};
}

// Whether another process could take the run lock of pieces.dgn now.
bool lock_is_free(const std::filesystem::path& lock) {
  const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

TEST_F(FaultTest, ASecondRunIsRefusedAtOnceAndTheLockIsFreeOnceTheFirstIsKilled) {
  StartedProgram first = start_driver(node_run());
  ASSERT_NE(await_process(first, "vornel"), 0);

  const auto asked = Clock::now();
  const ProgramResult second = drive(node_run());
  EXPECT_LT(Clock::now() - asked, 5s);
  EXPECT_EQ(second.exit_status, 75) << second.output;
  EXPECT_NE(
      second.output.find("another run is working on pieces.dgn (pid " + std::to_string(first.pid()) + ", started "),
      std::string::npos)
      << second.output;
  EXPECT_NE(second.output.find("perl -S vornel.pl -F pieces.dgn -ll 10,11 -PN"), std::string::npos);
  EXPECT_EQ(drive({"--undo", "-F", "pieces.dgn"}).exit_status, 75);

  kill(first.pid(), SIGKILL);
  first.wait();
  // The tools that inherited the lock die with the driver; then the kernel
  // lets it go.
  EXPECT_TRUE(wait_until([&] { return lock_is_free(dir_ / "pieces.dgn.vornel" / "lock"); }, 5s));
  const ProgramResult recovered = drive({"--recover", "-F", "pieces.dgn"});
  EXPECT_EQ(recovered.exit_status, 0) << recovered.output;
  EXPECT_NE(recovered.output.find("restored after a run that did not finish (pid " + std::to_string(first.pid())),
            std::string::npos)
      << recovered.output;
  EXPECT_EQ(byte_difference("pieces.dgn", "original.dgn"), "");
  EXPECT_EQ(dump_database("pieces.db"), original_rows_);
  // The killed run's point lists go with it.
  EXPECT_EQ(run_files(), std::vector<std::string>{}) << recovered.output;
}

TEST_F(FaultTest, SigtermStopsTheToolsPutsTheFilesBackAndSaysSoInOneLine) {
  StartedProgram run = start_driver(node_run());
  ASSERT_NE(await_process(run, "vornel"), 0);
  std::this_thread::sleep_for(300ms);
  kill(run.pid(), SIGTERM);
  const ProgramResult result = run.wait();

  EXPECT_EQ(result.exit_status, 143) << result.output;
  const std::string line =
      "\nvornel.pl: interrupted (SIGTERM) while vornel was running; restored: pieces.dgn and pieces.db are as "
      "before the run\n";
  EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("vornel.pl:"), result.output.find(line) + 1) << result.output;
  EXPECT_EQ(byte_difference("pieces.dgn", "original.dgn"), "");
  EXPECT_EQ(dump_database("pieces.db"), original_rows_);
  EXPECT_EQ(run_files(), std::vector<std::string>{});
  EXPECT_TRUE(descendants(getpid()).empty());
}

// A full disk: a small tmpfs where the test may mount one (in a mount
// namespace of its own, so it goes with the test), else a file-size limit on
// the run's processes. With room for the safety copies but not for the run,
// the host answers 960 and the joiner ends with 199; without room for the
// copies the run is refused before its first change.
TEST_F(FaultTest, ARunThatRunsOutOfDiskSpaceLeavesTheFilesAsTheyWere) {
  const auto size = std::filesystem::file_size(dir_ / "original.dgn");
  const struct Case {
    const char* name;
    std::uintmax_t tmpfs_bytes;
    std::uintmax_t file_limit;  // with no tmpfs
    int status;
    const char* said;
    const char* files_said;
  } cases[] = {
      {"room for the copies", 2 * size + 300000, size + 16384, 199, "Design file disk is full",
       "pieces.db are as before the run"},
      {"no room for the copies", size + 100000, size - 4096, 1, "cannot make the safety copies of",
       "nothing was changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "small");
    std::filesystem::create_directory(dir_ / "small");
    const std::string script =
        "mount -t tmpfs -o size=" + std::to_string(c.tmpfs_bytes) +
        " tmpfs small || exit 99\n"
        "echo on a small disk\n"
        "cp original.dgn small/pieces.dgn && cp original.db small/pieces.db || exit 98\n"
        "PATH=\"$1:$PATH\" perl -S vornel.pl -F small/pieces.dgn -ll 10 -PN 30,nodes,node_id,cnt,x,y\n"
        "status=$?\n"
        "cp small/pieces.dgn after.dgn && sqlite3 small/pieces.db .dump > after.sql\n"
        "exit $status\n";
    ProgramResult result =
        run_program("/usr/bin/unshare", {"-m", "/bin/sh", "-c", script, "sh", VORNEL_BIN_DIR}, dir_.path());
    std::string rows_after;
    if (result.output.find("on a small disk") == std::string::npos) {
      // No mount here: the limit is on every file the run writes.
      restore_originals();
      result = run_program("/usr/bin/prlimit",
                           with({"--fsize=" + std::to_string(c.file_limit), "/usr/bin/perl", "-S", "vornel.pl"},
                                {"-F", "pieces.dgn", "-ll", "10", "-PN", "30,nodes,node_id,cnt,x,y"}),
                           dir_.path(), {{"PATH", std::string(VORNEL_BIN_DIR) + ":" + std::getenv("PATH")}});
      std::filesystem::copy_file(dir_ / "pieces.dgn", dir_ / "after.dgn",
                                 std::filesystem::copy_options::overwrite_existing);
      rows_after = dump_database("pieces.db");
    } else {
      rows_after = vornel::testing::read_file(dir_ / "after.sql");
    }
    EXPECT_EQ(result.exit_status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(c.files_said), std::string::npos) << result.output;
    EXPECT_EQ(byte_difference("after.dgn", "original.dgn"), "");
    EXPECT_EQ(rows_after, original_rows_);
    remove_run_files();
  }
}

// Whoever ends a run removes its shared-memory objects: a tool killed, or
// one whose host was killed, leaves none once the driver has put the files
// back, whichever process saw the end first.
TEST_F(FaultTest, ARunWhoseProcessesWereKilledLeavesNoSharedObjects) {
  const struct Case {
    const char* name;
    const char* client;               // the tool whose step is struck
    bool kill_host;                   // its host, else the tool itself
    std::chrono::milliseconds after;  // so long after the host is seen
  } cases[] = {
      {"the joiner's host", "vornel", true, 200ms},
      {"the joiner", "vornel", false, 200ms},
      {"the extractor's host", "pellax", true, 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restore_originals();
    StartedProgram run = start_driver(node_run());
    const pid_t client = await_process(run, c.client);
    ASSERT_NE(client, 0);
    std::vector<pid_t> hosts;
    ASSERT_TRUE(wait_until(
        [&] {
          hosts = descendants_named(client, "dgnhost");
          return !hosts.empty() || run.has_ended();
        },
        60s));
    ASSERT_FALSE(hosts.empty()) << "the run ended before its host was seen";
    std::this_thread::sleep_for(c.after);
    ASSERT_EQ(kill(c.kill_host ? hosts.front() : client, SIGKILL), 0) << "the step ended before the kill";
    const ProgramResult result = run.wait();
    EXPECT_NE(result.exit_status, 0) << result.output;
    EXPECT_EQ(byte_difference("pieces.dgn", "original.dgn"), "") << result.output;
    EXPECT_EQ(vornel::testing::objects_of_run(client, hosts), std::vector<std::string>{}) << result.output;
    reap_adopted();
    remove_run_files();
  }
}

// A power cut while a killed run was being put back: the design file is
// back, the database not yet. The next start finishes the restore.
TEST_F(FaultTest, ARestoreCutShortIsFinishedByTheNextStart) {
  StartedProgram run = start_driver(node_run());
  ASSERT_NE(await_process(run, "vornel"), 0);
  std::this_thread::sleep_for(500ms);
  kill(run.pid(), SIGKILL);
  run.wait();
  ASSERT_TRUE(wait_until([&] { return lock_is_free(dir_ / "pieces.dgn.vornel" / "lock"); }, 5s));
  const std::filesystem::path state = dir_ / "pieces.dgn.vornel";
  ASSERT_TRUE(std::filesystem::exists(state / "running"));
  std::filesystem::rename(state / "run" / "design.dgn", dir_ / "pieces.dgn");
  ASSERT_NE(dump_database("pieces.db"), original_rows_);

  const ProgramResult recovered = drive({"--recover", "-F", "pieces.dgn"});
  EXPECT_EQ(recovered.exit_status, 0) << recovered.output;
  EXPECT_EQ(byte_difference("pieces.dgn", "original.dgn"), "");
  EXPECT_EQ(dump_database("pieces.db"), original_rows_);
  EXPECT_FALSE(std::filesystem::exists(state / "running"));
}

}  // namespace
