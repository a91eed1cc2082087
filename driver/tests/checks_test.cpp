// What a user sees before and after a run: the joiner's check of the command
// line before anything runs, warnings and -strict, errors that name the file
// and the reason, a read-only design file, and the JSON summary. The driver
// runs the real tools on design files made by dgntool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using vornel::testing::ProgramResult;
using vornel::testing::read_file;
using vornel::testing::run_program;
using vornel::testing::write_file;

using vornel::testing::kTwoLevelDesign;

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Fixture for every test below: each test starts with d.dgn built from kTwoLevelDesign and a byte
// copy of it in before.dgn, which later checks compare runs against.
class RunChecks : public vornel::testing::DriverFixture {
 protected:
  // The ASSERT stops the test if dgntool fails, so no test runs without d.dgn; before.dgn is
  // copied only after d.dgn is made, so any byte a later run changes shows as a difference.
  void SetUp() override {
    write_file(dir_ / "d.txt", kTwoLevelDesign);
    ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir_.path()).exit_status, 0);
    fs::copy_file(dir_ / "d.dgn", dir_ / "before.dgn");
  }

  // Nothing of a run is left: no run file, no database, no run state, and
  // the design file as it was.
  void expect_nothing_made(const std::string& label) const {
    // Every check carries the label, so when it fails inside a loop of cases the message names the
    // case.
    EXPECT_EQ(run_files(), std::vector<std::string>{}) << label;
    EXPECT_EQ(files_with_extension(".db"), std::vector<std::string>{}) << label;
    EXPECT_FALSE(fs::exists(dir_ / "d.dgn.vornel")) << label;
    EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "") << label;
  }
};

// Each case runs the driver with -F d.dgn and the case's options, and expects the joiner's own
// status and message to reach the user unchanged, with the driver's line added and nothing run.
TEST_F(RunChecks, ABadOptionStopsTheRunBeforeTheExtractorWithTheJoinersMessageAndStatus) {
  struct Case {
    std::vector<std::string> options;
    // The status the joiner gives for this refusal; the driver must exit with the same number and
    // repeat it in its own line.
    int status;
    const char* message;  // the joiner's own
    const char* reason;   // its line on standard error, when it gives one
  };
  // The statuses differ from case to case (3, 79, 2, 1, 255), so the driver cannot map them to one
  // code; each must be passed through as the joiner gave it.
  const Case cases[] = {
      {{"--bogus"},
       3,
       "\nImproper Flag  - argument --bogus\n",
       "vornel: '--bogus' is no option of vornel (vornel --help lists them)\n"},
      {{"-label", "roads,name"}, 79, "\ninvalid label size - vornel exiting", ""},
      {{"-L", "64"}, 2, "\ninvalid level number 64 - exiting\n", ""},
      {{"stray"}, 1, "\nImproper command syntax - arg stray\n", ""},
      {{"-S", "8,0,0,0"},
       3,
       "\nImproper Flag  - argument -S\n",
       "vornel: -S: the value '8,0,0,0' is not one this option takes (vornel --help describes it)\n"},
      {{"-fDbValue", "lines,code,xx,5,1"},
       255,
       "\nInvalid DbValOpt xx entered",
       "vornel: -fDbValue: operator 'xx' is none of lt, le, eq, ge, gt, ne\n"},
      {{"-B", "99,0,5,10,50"},
       3,
       "\nImproper Flag  - argument -B\n",
       "vornel: -B: slope break interval number 99 is outside 1..10\n"},
      {{"-s"}, 255, "Cannot output joined linework to original level", ""},
      // Number fields that are no numbers are refused, not read as 0.
      {{"-W", "x,y"}, 3, "\nImproper Flag  - argument -W\n", "vornel: -W: DIST 'x' is not a number\n"},
      {{"-D", "12,0.5x"}, 3, "\nImproper Flag  - argument -D\n", "vornel: -D: SIZE '0.5x' is not a number\n"},
      {{"-O", "1e999"}, 3, "\nImproper Flag  - argument -O\n", "vornel: -O: DIST '1e999' is not a finite number\n"},
  };
  for (const Case& c : cases) {
    // -F d.dgn comes first so every case names the same file; the option under test is appended
    // after it.
    std::vector<std::string> options = {"-F", "d.dgn"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const ProgramResult result = drive(options);
    // Only the first option is used as the label; it is enough to tell the cases apart.
    const std::string label = c.options.front();
    EXPECT_EQ(result.exit_status, c.status) << label << "\n" << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << label << "\n" << result.output;
    EXPECT_NE(result.output.find("vornel refused the command line with status " + std::to_string(c.status) +
                                 " - nothing was run"),
              std::string::npos)
        << label << "\n"
        << result.output;
    // The absence of QBT_pellax in the output is how the test sees that the extractor never
    // started.
    EXPECT_EQ(result.output.find("QBT_pellax"), std::string::npos) << label << "\n" << result.output;
    // For cases with an empty reason, find("") returns 0 and never npos, so this check passes and
    // only the cases with a reason line are tested here.
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << label << "\n" << result.output;
    // The driver's own line names the file, the cause and what was kept.
    EXPECT_NE(
        result.output.find("vornel.pl: d.dgn: vornel refused the command line with status " + std::to_string(c.status)),
        std::string::npos)
        << label << "\n"
        << result.output;
    // Checked inside the loop, so each refusal must leave the directory as SetUp left it; anything
    // left behind would also be seen by the next case.
    expect_nothing_made(label);
  }
}

// Weeding a 3-D file in x and y alone is refused by the check, before the
// extractor reads anything.
TEST_F(RunChecks, PlanarWeedingOfA3dFileIsRefusedBeforeTheExtraction) {
  // "dimension 3" makes dgntool write a 3-D file, and the line carries z values; this replaces the
  // d.dgn that SetUp made.
  write_file(dir_ / "d3.txt", "units 10 1000 m cm\ndimension 3\nline level=10 : 0 0 0 100 0 5\n");
  ASSERT_EQ(run_program("dgntool", {"make", "d3.txt", "d.dgn"}, dir_.path()).exit_status, 0);
  // before.dgn is overwritten with the 3-D file so that expect_nothing_made compares against this
  // file and not the 2-D one.
  fs::copy_file(dir_ / "d.dgn", dir_ / "before.dgn", fs::copy_options::overwrite_existing);
  const ProgramResult refused = drive({"-F", "d.dgn", "-W", "1,1,1"});
  // Status 20 is the check's own status for this refusal, not one from the extractor.
  EXPECT_EQ(refused.exit_status, 20) << refused.output;
  EXPECT_NE(refused.output.find("vornel: d.dgn: a 3-D file: -W, -WM and -WR weed in x and y alone; add -W3"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("QBT_pellax"), std::string::npos) << refused.output;
  expect_nothing_made("3-D -W");
  // With -W3 added the same weeding passes the check and the whole run completes.
  EXPECT_EQ(drive({"-F", "d.dgn", "-W", "1,1,1", "-W3"}).exit_status, 0);
}

// Each case runs twice: first without -strict, expecting success and the warning exactly once;
// then with -strict appended, expecting status 7, the same warning, and no trace of a run.
TEST_F(RunChecks, WarningsNameTheOptionOnceAndStrictTurnsThemIntoAStop) {
  struct Case {
    std::vector<std::string> options;
    std::string warning;
  };
  // Some warnings are matched by their tail alone, so the check does not depend on which prefix
  // they carry; the -ll 20 warning comes from the driver (vornel.pl) after the extraction, not
  // from the joiner's check.
  const Case cases[] = {
      {{"-D", "12,-2"}, "vornel: warning: -D 12,-2: SIZE '-2' is not above 0: 1 is used in its place"},
      {{"-O", "0,5"}, "vornel: warning: -O 0,5: the field '5' after DIST is not used"},
      {{"-D", "99,2"}, "-D 99,2: flag level \"99\" is not a level 1..63"},
      {{"-ll", "10", "-D", "10,2"}, "-D: the dangling-end circles go on level 10, which -ll 10 selects as input"},
      {{"-ll", "0"}, "vornel: warning: -ll 0: selects no level 1..63"},
      {{"-ll", "99"}, "-ll 99: selects no level 1..63"},
      {{"-ll", "abc"}, "-ll abc: selects no level 1..63"},
      // Level 20 is a level, but the file has nothing on it: the extraction tells.
      {{"-ll", "20"}, "vornel.pl: warning: -ll 20: no element of the selected types, levels and symbology in d.dgn"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = {"-F", "d.dgn"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    // Every case has at least two options, so index 1 is always in range.
    const std::string label = c.options.front() + " " + c.options[1];

    const ProgramResult warned = drive(options);
    EXPECT_EQ(warned.exit_status, 0) << label << "\n" << warned.output;
    // Exactly once: a warning printed by both the check and a later step would fail here.
    EXPECT_EQ(occurrences(warned.output, c.warning), 1u) << label << "\n" << warned.output;
    // The warned run changed d.dgn and may have left a database and run state; these three steps
    // restore the state SetUp left, so the strict run starts clean and expect_nothing_made
    // compares against the original.
    fs::copy_file(dir_ / "before.dgn", dir_ / "d.dgn", fs::copy_options::overwrite_existing);
    for (const std::string& db : files_with_extension(".db")) fs::remove(dir_ / db);
    fs::remove_all(dir_ / "d.dgn.vornel");

    // -strict goes last, after the option that raises the warning.
    options.push_back("-strict");
    const ProgramResult stopped = drive(options);
    EXPECT_EQ(stopped.exit_status, 7) << label << "\n" << stopped.output;
    EXPECT_NE(stopped.output.find(c.warning), std::string::npos) << label << "\n" << stopped.output;
    EXPECT_NE(stopped.output.find("-strict: stopped because of"), std::string::npos) << label << "\n" << stopped.output;
    expect_nothing_made(label + " -strict");
  }
}

// Control case: options that raise no warning give the same design bytes with and without -strict.
TEST_F(RunChecks, StrictWithoutWarningsChangesNothing) {
  const ProgramResult plain = drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,2"});
  ASSERT_EQ(plain.exit_status, 0) << plain.output;
  // The plain run's result is kept under another name for the byte comparison, and the original is
  // put back for the second run.
  fs::rename(dir_ / "d.dgn", dir_ / "plain.dgn");
  fs::copy_file(dir_ / "before.dgn", dir_ / "d.dgn");
  // Removing this run's database and run state lets the strict run start from the same state as
  // the plain one.
  fs::remove(dir_ / "d.db");
  fs::remove_all(dir_ / "d.dgn.vornel");

  const ProgramResult strict = drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,2", "-strict"});
  ASSERT_EQ(strict.exit_status, 0) << strict.output;
  EXPECT_EQ(byte_difference("d.dgn", "plain.dgn"), "");
  EXPECT_EQ(strict.output.find("warning"), std::string::npos) << strict.output;
}

// Five unusable inputs must each fail the extraction with status 5 and the fixed text "Error 948
// in indfpi", with a reason line from pellax that is specific to the file.
TEST_F(RunChecks, EachUnusableDesignFileGivesItsOwnReason) {
  write_file(dir_ / "notes.dgn", "contour lines of the hill\n");
  write_file(dir_ / "empty.dgn", "");
  // Bytes that start no design element: a first word of type 19 on level 55.
  write_file(dir_ / "noise.dgn", std::string("\x37\x13\x9b\xe2\x05\x00\xff\x41\x10\x20", 10));
  // A directory named like a design file, for the "is a directory" case.
  fs::create_directory(dir_ / "folder.dgn");
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"nosuch.dgn", "no such file"},
      {"empty.dgn", "empty file"},
      {"notes.dgn", "not a design file (first element is not a header)"},
      {"noise.dgn", "not a design file (first element is not a header)"},
      {"folder.dgn", "is a directory"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = drive({"-F", c.file});
    // All cases share status 5, so only the reason line tells them apart.
    EXPECT_EQ(result.exit_status, 5) << c.file << "\n" << result.output;
    // The status text stays; the file and the reason come beside it.
    EXPECT_NE(result.output.find("\nError 948 in indfpi"), std::string::npos) << c.file << "\n" << result.output;
    EXPECT_NE(result.output.find(std::string("pellax: ") + c.file + ": " + c.reason + "\n"), std::string::npos)
        << c.file << "\n"
        << result.output;
    EXPECT_NE(result.output.find("pellax failed with status 5 - run stopped"), std::string::npos) << c.file;
    EXPECT_NE(result.output.find("pellax status 5: the design file could not be opened"), std::string::npos) << c.file;
    EXPECT_EQ(run_files(), std::vector<std::string>{}) << c.file;
    EXPECT_EQ(files_with_extension(".db"), std::vector<std::string>{}) << c.file;
  }
}

// pellax ends with 97 for a -v value it refuses and for a complex chain
// whose component cannot be read: the driver tells which from the options.
TEST_F(RunChecks, TheExtractorsStatus97IsExplainedByWhatTheRunAsked) {
  // Two lines on level 1 grouped as one complex chain.
  write_file(dir_ / "chain.txt", "chain level=1 {\n  line level=1 : 0 0 5 5\n  line level=1 : 5 5 9 0\n}\n");
  ASSERT_EQ(run_program("dgntool", {"make", "chain.txt", "chain.dgn"}, dir_.path()).exit_status, 0);
  std::string bytes = read_file(dir_ / "chain.dgn");
  bytes[1536 + 38] = 3;  // the chain header claims one component more than the file holds
  write_file(dir_ / "chain.dgn", bytes);
  const struct Case {
    std::vector<std::string> options;
    const char* meaning;
  } cases[] = {
      {{"-F", "chain.dgn"}, "pellax status 97: a component of a complex chain could not be read"},
      {{"-F", "d.dgn", "-v", "102"}, "pellax status 97: the -v value is not 1 to 101"},
  };
  // The second case uses the intact d.dgn, so only -v 102 can cause its 97; the first has no -v,
  // so only the damaged chain can cause its 97.
  for (const Case& c : cases) {
    const ProgramResult result = drive(c.options);
    EXPECT_EQ(result.exit_status, 97) << result.output;
    EXPECT_NE(result.output.find(c.meaning), std::string::npos) << result.output;
  }
}

TEST_F(RunChecks, AnUnreadableDesignFileIsReportedAsSuchToAUserWhoCannotReadIt) {
  // Only root can switch to the user nobody through setpriv; other users skip the test.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the driver as the user nobody";
  fs::copy_file(dir_ / "d.dgn", dir_ / "locked.dgn");
  // With no permission bits, root could still read the file, which is why the run must be made as
  // nobody.
  fs::permissions(dir_ / "locked.dgn", fs::perms::none);
  // The directory is opened to everyone so that nobody can enter it and reach locked.dgn; only the
  // file itself stays closed.
  fs::permissions(dir_.path(), fs::perms::all);
  // PATH for the run as nobody: the program directory comes first, so perl -S and the driver find
  // vornel.pl and the tools there.
  const std::string path = std::string(VORNEL_BIN_DIR) + ":/usr/bin:/bin";
  // setpriv switches the real and effective user and group and drops the supplementary groups, so
  // no group of root grants access.
  const std::vector<std::string> as_nobody = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  auto reach = as_nobody;
  reach.insert(reach.end(), {"/usr/bin/test", "-x", std::string(VORNEL_BIN_DIR) + "/vornel.pl"});
  // If nobody cannot even reach vornel.pl, the failure would be about the programs and not the
  // design file, so the test skips instead.
  if (run_program("/usr/bin/setpriv", reach, dir_.path()).exit_status != 0)
    GTEST_SKIP() << "the user nobody cannot reach the programs in " << VORNEL_BIN_DIR
                 << " (a folder above them is closed to others); DesignFileProblem covers the reason itself";
  auto run = as_nobody;
  // perl -S looks up vornel.pl on PATH, which is why PATH is passed in the environment.
  run.insert(run.end(), {"/usr/bin/perl", "-S", "vornel.pl", "-F", "locked.dgn"});
  const ProgramResult result = run_program("/usr/bin/setpriv", run, dir_.path(), {{"PATH", path}});
  EXPECT_EQ(result.exit_status, 5) << result.output;
  EXPECT_NE(result.output.find("\nError 948 in indfpi"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("pellax: locked.dgn: permission denied\n"), std::string::npos) << result.output;
  EXPECT_EQ(run_files(), std::vector<std::string>{});
}

// The tools are first run one by one, with the environment the test gives them here, and then
// through the driver.
TEST_F(RunChecks, AReadOnlyDesignFileIsReadByTheExtractorAndRefusedByTheJoiner) {
  // Read bits only, for owner, group and others: the file has no write permission at all.
  fs::permissions(dir_ / "d.dgn", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // QBT_segpid 42424 becomes the suffix of the run files (dimen.42424, startstp.42424,
  // sorted.42424) read and written below; QBT_maxverts 6 is echoed into dimen.42424, as the check
  // after the extraction shows.
  const std::vector<std::pair<std::string, std::string>> env = {{"QBT_segpid", "42424"},
                                                                {"QBT_proc", "vornel"},
                                                                {"QBT_segdim", "2"},
                                                                {"QBT_maxverts", "6"},
                                                                {"MS_EXE", VORNEL_BIN_DIR}};

  // The extractor only reads the design file, so being read-only does not stop it: it exits with
  // 0.
  const ProgramResult extracted = run_program("pellax", {"-F", "d.dgn"}, dir_.path(), env);
  EXPECT_EQ(extracted.exit_status, 0) << extracted.output;
  EXPECT_NE(read_file(dir_ / "dimen.42424").find("set QBT_maxverts=6"), std::string::npos);
  // sorvik turns startstp.42424 into sorted.42424; it is the step between the extractor and the
  // joiner, as in the driver's list of steps.
  ASSERT_EQ(run_program("sorvik", {"startstp.42424", "sorted.42424"}, dir_.path(), env).exit_status, 0);

  const ProgramResult joined = run_program("vornel", {"-F", "d.dgn"}, dir_.path(), env);
  // The joiner opens the design file to change it, so the read-only file gives status 8 along with
  // its old text and a new line naming the reason.
  EXPECT_EQ(joined.exit_status, 8) << joined.output;
  EXPECT_NE(joined.output.find("\nError opening d.dgn"), std::string::npos) << joined.output;
  EXPECT_NE(joined.output.find("vornel: d.dgn: read-only"), std::string::npos) << joined.output;
  EXPECT_EQ(byte_difference("d.dgn", "before.dgn"), "");
  // Clears the 42424 run files from the manual steps, so that expect_nothing_made at the end sees
  // only what the driver did.
  remove_run_files();

  // Through the driver the joiner's check refuses it before anything runs.
  const ProgramResult driven = drive({"-F", "d.dgn"});
  EXPECT_EQ(driven.exit_status, 8) << driven.output;
  EXPECT_NE(driven.output.find("vornel: d.dgn: read-only"), std::string::npos) << driven.output;
  EXPECT_NE(driven.output.find("vornel status 8: the design file could not be opened, or is read-only"),
            std::string::npos)
      << driven.output;
  expect_nothing_made("read-only");
}

// The check cannot refuse -B, since only the extraction learns the dimension; the joiner fails
// later with 255, and -k must keep the run files.
TEST_F(RunChecks, KeepKeepsTheRunFilesOfARunThatFailedAfterTheExtraction) {
  // Slope breaks need a 3-D file; only the extraction tells the dimension.
  const ProgramResult result = drive({"-F", "d.dgn", "-B", "1,0,5,10,50", "-k"});
  EXPECT_EQ(result.exit_status, 255) << result.output;
  EXPECT_NE(result.output.find("Cannot break linework by slope in 2-d file"), std::string::npos) << result.output;
  EXPECT_NE(kept("sorted."), "");
  // The kept dimen file records segdim 2, the dimension that made the joiner refuse slope breaks.
  EXPECT_NE(kept("dimen.").find("set QBT_segdim=2"), std::string::npos);
}

// Traced for -Shape: 4 square lines + 1 lone line + 2 strings = 7 segments joined; written are 1
// shape, the lone line and the long chain's two pieces, giving 4 elements, 3 of them chains.
TEST_F(RunChecks, TheJsonSummaryCountsChainsAndShapesAsSuch) {
  // A closed square of four lines, a lone open line, and two 80-vertex
  // zigzag strings that meet end to end: one chain of 159 vertices, placed
  // in two pieces.
  std::ostringstream design;
  design << "units 10 1000 m cm\n"
         << "line level=20 : 0 0 1000 0\nline level=20 : 1000 0 1000 1000\n"
         << "line level=20 : 1000 1000 0 1000\nline level=20 : 0 1000 0 0\n"
         << "line level=20 : 5000 0 6000 0\n";
  for (int half = 0; half < 2; ++half) {
    design << "linestring level=20 :";
    for (int i = 0; i < 80; ++i) {
      // x steps by 100 per vertex; half 1 starts at index 79, so its first vertex is x = 10000 +
      // 79*100 = 17900, the last vertex of half 0, and the two strings share that end: 80 + 80 - 1
      // = 159 vertices.
      const int x = 10000 + (half * 79 + i) * 100;
      // y alternates by the global index (index 79 is odd, so y = 50), so the shared vertex has
      // the same y in both strings.
      design << ' ' << x << ' ' << ((half * 79 + i) % 2 == 0 ? 0 : 50);
    }
    design << '\n';
  }
  write_file(dir_ / "shapes.txt", design.str());
  ASSERT_EQ(run_program("dgntool", {"make", "shapes.txt", "shapes.dgn"}, dir_.path()).exit_status, 0);
  const ProgramResult result = drive({"-F", "shapes.dgn", "-ll", "20", "-Shape", "--summary-json", "s.json"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The console keeps its line, which counts the elements placed.
  EXPECT_NE(result.output.find("\n  Converted 7 segments into 4 shapes\n"), std::string::npos) << result.output;
  // The summary is read back as flat keys with dotted paths, and array positions as numbers, as in
  // "steps.0.step".
  const auto s = read_summary("s.json");
  const std::map<std::string, std::string> expected = {
      {"joined.segments_joined", "7"}, {"joined.elements_written", "4"},       {"joined.chains_written", "3"},
      {"joined.shapes_written", "1"},  {"joined.complex_chains_written", "0"},
  };
  for (const auto& [field, value] : expected) {
    // An absent field shows as "missing" in the failure message instead of at() throwing out of
    // the test.
    EXPECT_EQ(s.count(field) ? s.at(field) : "missing", value) << field;
  }

  // As one complex chain, the long chain's two pieces count once more.
  ASSERT_EQ(run_program("dgntool", {"make", "shapes.txt", "shapes.dgn"}, dir_.path()).exit_status, 0);
  ASSERT_EQ(drive({"-F", "shapes.dgn", "-ll", "20", "-C", "--summary-json", "c.json"}).exit_status, 0);
  const auto c = read_summary("c.json");
  EXPECT_EQ(c.at("joined.chains_written"), "3");
  EXPECT_EQ(c.at("joined.shapes_written"), "0");
  EXPECT_EQ(c.at("joined.complex_chains_written"), "1");
}

TEST_F(RunChecks, TheJsonSummaryHoldsTheCountsOfARealRun) {
  // -PN writes node rows into d.db, so the database is made before the run.
  make_node_database("d.db");
  const ProgramResult result = drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,2", "-W", "0.5,0,0", "-PN",
                                      "30,nodes,node_id,cnt,x,y", "--summary-json", "s.json"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const auto s = read_summary("s.json");
  const std::map<std::string, std::string> expected = {
      {"status", "0"},
      {"completed", "1"},
      {"failed_step", "null"},
      {"design_file", "d.dgn"},
      {"database", "d.db"},
      {"extractor.program", "pellax"},
      {"extractor.point_records", "6"},
      {"extractor.elements_identified", "3"},
      {"joiner_status", "0"},
      // The two level-10 lines become one chain, the level-11 string another;
      // the chains meet at (200,50), so only their far ends dangle.
      {"joined.segments_joined", "3"},
      {"joined.elements_written", "2"},
      {"joined.elements_deleted", "3"},
      {"flags.dangling_ends", "2"},
      {"flags.multi_joins", "0"},
      // The middle vertex of each three-vertex chain lies within 0.5 m.
      {"weeding.weed_mode", "4"},
      {"weeding.vertices_in", "6"},
      {"weeding.vertices_out", "4"},
      {"weeding.reduced_percent", "33.3"},
      // Four node rows, and the catalog's next occurrence moved on.
      {"database_rows.new_or_changed", "5"},
      {"database_rows.gone_or_changed", "1"},
      {"steps.0.step", "check"},
      {"steps.1.step", "pellax"},
      {"steps.2.step", "sorvik"},
      {"steps.3.step", "vornel"},
  };
  for (const auto& [field, value] : expected) {
    EXPECT_EQ(s.count(field) ? s.at(field) : "missing", value) << field;
  }
  // Timing fields vary from run to run, so only their presence and sign are checked.
  EXPECT_GT(std::stod(s.at("seconds")), 0.0);
  EXPECT_TRUE(s.count("started"));
  // A run that succeeds without -k leaves no run files behind.
  EXPECT_EQ(run_files(), std::vector<std::string>{});

  // A run that fails writes its summary too, with the step that failed.
  const ProgramResult failed = drive({"-F", "nosuch.dgn", "--summary-json", "f.json"});
  ASSERT_EQ(failed.exit_status, 5) << failed.output;
  const auto f = read_summary("f.json");
  EXPECT_EQ(f.at("status"), "5");
  EXPECT_EQ(f.at("completed"), "0");
  EXPECT_EQ(f.at("failed_step"), "pellax");
  EXPECT_EQ(f.at("message"), "pellax failed with status 5 - run stopped");
  // rfind with position 0 matches only at the start, so this tests that the reason begins with the
  // file and message; the text after "; " is left free.
  EXPECT_EQ(f.at("reason").rfind("nosuch.dgn: pellax failed with status 5 - run stopped; ", 0), 0u) << f.at("reason");
  // The recorded command shows the driver started as perl -S vornel.pl with the arguments as
  // given.
  EXPECT_EQ(f.at("command"), "perl -S vornel.pl -F nosuch.dgn --summary-json f.json");
  EXPECT_EQ(f.at("version"), VORNEL_VERSION);
  // The joiner never ran, so the summary has no joiner_status field at all.
  EXPECT_EQ(f.count("joiner_status"), 0u);

  // The warnings of a run, each as one line.
  ASSERT_EQ(drive({"-F", "d.dgn", "-ll", "10-11", "-D", "12,-2", "--summary-json", "w.json"}).exit_status, 0);
  const auto w = read_summary("w.json");
  // In the summary the warning keeps its text but drops the "vornel: warning: " prefix.
  EXPECT_EQ(w.at("warnings.0"), "-D 12,-2: SIZE '-2' is not above 0: 1 is used in its place");
  // A run that succeeds records reason as null even when it has warnings.
  EXPECT_EQ(w.at("reason"), "null");
}

}  // namespace

namespace {

// A run's exit status, with -1 until a run fills it in, and its standard output and standard
// error, each read back from its own file.
struct Streams {
  int status = -1;
  std::string out;
  std::string err;
};

}  // namespace

// --quiet and --progress: standard output and standard error apart.
TEST_F(RunChecks, QuietRunsSayNothingButFailuresAndProgressCountsToDone) {
  // Runs the driver through sh so that standard output and standard error go to separate files;
  // after each run it restores d.dgn and removes run state and databases, so every run starts from
  // the SetUp state.
  const auto run = [&](const std::string& options) {
    const std::string command = "perl -S vornel.pl " + options + " >out.txt 2>err.txt";
    // PATH may be unset; in that case only the program directory is searched.
    const char* path = std::getenv("PATH");
    Streams streams;
    streams.status = run_program("/bin/sh", {"-c", command}, dir_.path(),
                                 {{"PATH", std::string(VORNEL_BIN_DIR) + ":" + (path ? path : "")}})
                         .exit_status;
    streams.out = read_file(dir_ / "out.txt");
    streams.err = read_file(dir_ / "err.txt");
    fs::copy_file(dir_ / "before.dgn", dir_ / "d.dgn", fs::copy_options::overwrite_existing);
    fs::remove_all(dir_ / "d.dgn.vornel");
    for (const std::string& db : files_with_extension(".db")) fs::remove(dir_ / db);
    return streams;
  };
  const Streams quiet = run("-F d.dgn -ll 10-11 --quiet");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");

  // -W x is refused by the check with status 3; --quiet keeps standard output empty, but the error
  // lines still go to standard error.
  const Streams quiet_failure = run("-F d.dgn -W x --quiet");
  EXPECT_EQ(quiet_failure.status, 3);
  EXPECT_EQ(quiet_failure.out, "");
  EXPECT_NE(quiet_failure.err.find("vornel: -W: DIST 'x' is not a number"), std::string::npos) << quiet_failure.err;
  EXPECT_NE(quiet_failure.err.find("vornel.pl: d.dgn: vornel refused the command line with status 3"),
            std::string::npos)
      << quiet_failure.err;

  const Streams progress = run("-F d.dgn -ll 10-11 --progress");
  EXPECT_EQ(progress.status, 0) << progress.err;
  // --progress writes exactly this count to standard error, while standard output keeps the usual
  // console text, which includes QBT_vornel.
  EXPECT_EQ(progress.err, "0...10...20...30...40...50...60...70...80...90...100 - done.\n");
  EXPECT_NE(progress.out.find("QBT_vornel"), std::string::npos);
  // Not asked for and not on a terminal: no progress.
  EXPECT_EQ(run("-F d.dgn -ll 10-11").err, "");
}
