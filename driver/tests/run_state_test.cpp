// The folder of run state beside a design file (FILE.dgn.vornel/) as someone
// else may have left it: links at the files a run writes, a link in place of
// the folder, a folder of another user or open to others, markers that name
// files outside. The run refuses, saying why, and no file outside the folder
// changes. Also: many runs started at once on one file, of which one works
// and the others are refused at once; and a file system that cannot hold the
// folder. Real tools and hosts, design files made by dgntool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/started_program.h"

namespace {

namespace fs = std::filesystem;
using vornel::testing::ProgramResult;
using vornel::testing::read_file;
using vornel::testing::run_program;
using vornel::testing::StartedProgram;
using vornel::testing::write_file;

using vornel::testing::kTwoLevelDesign;

const std::vector<std::string> kRun = {"-F", "d.dgn", "-ll", "10-11", "-D", "12,2"};
const std::vector<std::string> kRecover = {"--recover", "-F", "d.dgn"};
const char* const kVictimText = "somebody's precious file\n";

class RunState : public vornel::testing::DriverFixture {
 protected:
  void SetUp() override {
    write_file(dir_ / "d.txt", kTwoLevelDesign);
    ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir_.path()).exit_status, 0);
    fs::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
    fs::create_directory(dir_ / "elsewhere");
    write_file(dir_ / "elsewhere" / "victim", kVictimText);
  }

  fs::path state() const { return dir_ / "d.dgn.vornel"; }

  std::unique_ptr<StartedProgram> start_run(const std::vector<std::string>& options) const {
    std::vector<std::string> args = {"-S", "vornel.pl"};
    args.insert(args.end(), options.begin(), options.end());
    return std::make_unique<StartedProgram>("/usr/bin/perl", args, dir_.path(),
                                            std::vector<std::pair<std::string, std::string>>{
                                                {"PATH", std::string(VORNEL_BIN_DIR) + ":" + std::getenv("PATH")}});
  }
  fs::path victim() const { return dir_ / "elsewhere" / "victim"; }
  std::string real(const std::string& name) const { return fs::weakly_canonical(dir_ / name).string(); }

  // A folder of run state as a run would make it.
  void make_state_folder() const {
    fs::create_directory(state());
    fs::permissions(state(), fs::perms::owner_all, fs::perm_options::replace);
  }

  // A marker of an interrupted run naming `design` and `database`, with a
  // copy of the design file to put back.
  void plant_marker(const std::string& marker, const std::string& design, const std::string& database) const {
    make_state_folder();
    fs::create_directories(state() / "run");
    fs::copy_file(dir_ / "before.dgn", state() / "run" / "design.dgn");
    write_file(state() / marker, "command=perl -S vornel.pl -F d.dgn\ndatabase=" + database +
                                     "\ndatabase_copy=no\ndatabase_name=d.db\ndesign=" + design +
                                     "\ndesign_name=d.dgn\npid=1\nstarted=2026-12-01 10:00:00\n");
  }
};

TEST_F(RunState, StateThatTheRunDidNotWriteIsRefusedAndNothingOutsideTheFolderChanges) {
  const struct Case {
    const char* name;
    std::function<void()> plant;
    std::vector<std::string> options;
    int status;
    const char* said;
  } cases[] = {
      {"a link at the lock",
       [this] {
         make_state_folder();
         fs::create_symlink(victim(), state() / "lock");
       },
       kRun, 1, "d.dgn.vornel/lock is a symbolic link: the run never follows one"},
      {"a link at the marker's part file",
       [this] {
         make_state_folder();
         fs::create_symlink(victim(), state() / "running.part");
       },
       kRun, 1, "d.dgn.vornel/running.part is a symbolic link: the run does not write through it"},
      {"a link in place of the folder", [this] { fs::create_directory_symlink(dir_ / "elsewhere", state()); }, kRun, 1,
       "d.dgn.vornel is not a directory but a symbolic link"},
      {"a folder that its group may write",
       [this] {
         make_state_folder();
         fs::permissions(state(), fs::perms::group_write, fs::perm_options::add);
       },
       kRun, 1, "can be written by its group (mode 0720)"},
      {"a folder that others may write",
       [this] {
         make_state_folder();
         fs::permissions(state(), fs::perms::others_write | fs::perms::others_exec, fs::perm_options::add);
       },
       kRun, 1, "can be written by others (mode 0703)"},
      {"a marker naming another design file", [this] { plant_marker("running", victim().string(), real("d.db")); },
       kRecover, 1, "names the design file "},
      {"a marker naming another database", [this] { plant_marker("running", real("d.dgn"), victim().string()); }, kRun,
       1, "names the database "},
      {"an undo marker naming another design file",
       [this] { plant_marker("undoing", victim().string(), real("d.db")); }, kRecover, 1, "names the design file "},
      {"a link at the marker",
       [this] {
         plant_marker("elsewhere-marker", real("d.dgn"), real("d.db"));
         fs::rename(state() / "elsewhere-marker", dir_ / "elsewhere" / "marker");
         fs::create_symlink(dir_ / "elsewhere" / "marker", state() / "running");
       },
       kRecover, 1, "it is a symbolic link, which the run never follows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    const ProgramResult result = drive(c.options);
    EXPECT_EQ(result.exit_status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("nothing was"), std::string::npos) << result.output;
    EXPECT_EQ(read_file(victim()), kVictimText);
    EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
    EXPECT_FALSE(fs::exists(dir_ / "d.db")) << "the refused run made a database";
    EXPECT_EQ(run_files(), std::vector<std::string>{});
    fs::remove_all(state());
  }
}

TEST_F(RunState, AFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  make_state_folder();
  ASSERT_EQ(chown(state().c_str(), 65534, 65534), 0);
  const ProgramResult result = drive(kRun);
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_NE(result.output.find("d.dgn.vornel belongs to "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("not to the user who runs"), std::string::npos) << result.output;
  EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
}

TEST_F(RunState, AMarkerOfThisRunsOwnFilesIsObeyed) {
  // The copy to put back differs from the file now, as after a killed run.
  write_file(dir_ / "d.dgn", read_file(dir_ / "d.dgn") + std::string(512, '\0'));
  plant_marker("running", real("d.dgn"), real("d.db"));
  write_file(dir_ / "d.db", "made by the run");
  const ProgramResult result = drive(kRecover);
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("restored after a run that did not finish"), std::string::npos) << result.output;
  EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
  EXPECT_FALSE(fs::exists(dir_ / "d.db"));
  EXPECT_FALSE(fs::exists(state() / "running"));
}

TEST_F(RunState, LinksAtFilesThatTheRunMakesAnewAreNeverWrittenThrough) {
  // The hosts' record and the copies' folder are made anew by each run: a
  // link left at their names goes, the target stays as it was.
  make_state_folder();
  fs::create_symlink(victim(), state() / "hosts");
  fs::create_directory_symlink(dir_ / "elsewhere", state() / "run");
  const ProgramResult result = drive(kRun);
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(read_file(victim()), kVictimText);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), fs::directory_iterator{}), 1);
}

TEST_F(RunState, TheFolderIsMadeForItsUserAlone) {
  ASSERT_EQ(drive(kRun).exit_status, 0);
  EXPECT_EQ(fs::status(state()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Runs started together on one file: one works, the others are refused at
// once with 75 and never take the working run for a dead one, so the file
// is joined exactly once. The run that gets the lock is held at the node
// numbers (a lock the test holds) until the others have ended, so that
// however the machine schedules them, they all meet it at work.
TEST_F(RunState, OfRunsStartedTogetherOneWorksAndTheOthersAreRefusedAtOnce) {
  make_node_database("d.db");
  const std::vector<std::string> node_run = {"-F", "d.dgn", "-ll", "10-11", "-PN", "5,nodes,node_id,cnt,x,y"};
  ASSERT_EQ(drive(node_run).exit_status, 0);
  fs::copy_file(dir_ / "d.dgn", dir_ / "joined.dgn");
  const std::string joined_rows = dump_database("d.db");
  ASSERT_EQ(drive({"--undo", "-F", "d.dgn"}).exit_status, 0);
  const std::string node_lock = fs::canonical(dir_ / "d.db").string() + ".vornel-nodes";
  for (int together : {4, 8}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::to_string(together) + " runs, round " + std::to_string(round));
      const int held = ::open(node_lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(held, 0);
      ASSERT_EQ(flock(held, LOCK_EX), 0);
      std::vector<std::unique_ptr<StartedProgram>> runs;
      for (int i = 0; i < together; ++i) runs.push_back(start_run(node_run));
      const auto ended = [&] {
        return std::count_if(runs.begin(), runs.end(), [](auto& run) { return run->has_ended(); });
      };
      EXPECT_TRUE(vornel::testing::wait_until([&] { return ended() >= together - 1; }, std::chrono::seconds(60)));
      ::close(held);
      int worked = 0, refused = 0;
      for (auto& run : runs) {
        const ProgramResult result = run->wait();
        worked += result.exit_status == 0;
        refused += result.exit_status == 75;
        EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 75) << result.output;
        EXPECT_EQ(result.output.find("are still ending"), std::string::npos) << result.output;
      }
      EXPECT_EQ(worked, 1);
      EXPECT_EQ(refused, together - 1);
      EXPECT_EQ(byte_difference("d.dgn", "joined.dgn"), "");
      EXPECT_EQ(dump_database("d.db"), joined_rows);
      ASSERT_EQ(drive({"--undo", "-F", "d.dgn"}).exit_status, 0);
      ASSERT_EQ(byte_difference("d.dgn", "before.dgn"), "");
    }
  }
}

// A folder on a read-only file system: the reason is the file system's, in
// a mount namespace of the test's own where the machine lets it mount.
TEST_F(RunState, AFolderThatCannotBeMadeSaysWhy) {
  const std::string script =
      "mount -t tmpfs tmpfs ro || exit 99\n"
      "cp d.dgn ro/d.dgn && mount -o remount,ro ro || exit 99\n"
      "PATH=\"$1:$PATH\" perl -S vornel.pl -F ro/d.dgn -ll 10-11\n";
  fs::create_directory(dir_ / "ro");
  const ProgramResult result =
      run_program("/usr/bin/unshare", {"-m", "/bin/sh", "-c", script, "sh", VORNEL_BIN_DIR}, dir_.path());
  if (result.exit_status == 99 || result.output.find("unshare:") != std::string::npos)
    GTEST_SKIP() << "no mount namespace here: " << result.output;
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_NE(result.output.find("/ro/d.dgn.vornel: Read-only file system"), std::string::npos) << result.output;
}

}  // namespace
