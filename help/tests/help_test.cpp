// Every program answers --help with its synopsis and status 0, from the
// option reference; the usage texts that "-h" and command-line errors print
// stay as they were.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/run_program.h"

namespace {

using vornel::testing::ProgramResult;
using vornel::testing::run_program;
using vornel::testing::TempDir;

// The environment the extractors need before they read any option.
const std::vector<std::pair<std::string, std::string>> kRunEnvironment = {{"QBT_segpid", "00042"},
                                                                          {"QBT_proc", "vornel"}};

struct HelpCase {
  std::string program;   // a program of build/bin, or "vornel.pl" run by perl
  std::string synopsis;  // the start of the first line of its --help
  bool dash_h_is_help;   // "-h" alone gives the same text
};

// Names the case by its program in test listings.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.program; }

// Runs the case's program with `args` in `dir`. The two Perl scripts are started through
// /usr/bin/perl with their path in the build's bin folder as the first argument; every other
// program is run by name.
ProgramResult run(const HelpCase& c, const std::vector<std::string>& args, const TempDir& dir) {
  if (c.program == "vornel.pl" || c.program == "vornel-batch") {
    std::vector<std::string> perl_args{std::string(VORNEL_BIN_DIR) + "/" + c.program};
    perl_args.insert(perl_args.end(), args.begin(), args.end());
    return run_program("/usr/bin/perl", perl_args, dir.path(), kRunEnvironment);
  }
  return run_program(c.program, args, dir.path(), kRunEnvironment);
}

// Parameterised over the EveryProgram cases, so each test runs once per program.
class ProgramHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(ProgramHelp, AnswersWithItsSynopsisAndStatusZero) {
  const HelpCase& c = GetParam();
  // A fresh temporary folder per test, so the emptiness check at the end sees only what this run
  // wrote.
  TempDir dir;
  const ProgramResult help = run(c, {"--help"}, dir);
  EXPECT_EQ(help.exit_status, 0) << help.output;
  // rfind from position 0 matches only at the start, so this checks that the output begins with
  // "Usage: " followed by the synopsis.
  EXPECT_EQ(help.output.rfind("Usage: " + c.synopsis, 0), 0u) << help.output;
  // The help text must also point to the program's manual page.
  EXPECT_NE(help.output.find("man 1 " + c.program), std::string::npos) << help.output;
  // Programs whose "-h" has its own meaning are not run with it here; the UsageTexts tests cover
  // those.
  if (c.dash_h_is_help) {
    const ProgramResult short_help = run(c, {"-h"}, dir);
    EXPECT_EQ(short_help.exit_status, 0);
    EXPECT_EQ(short_help.output, help.output);
  }
  // A help request writes nothing into the working folder (no run files).
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Like help, a version request must leave the working folder empty.
TEST_P(ProgramHelp, AnswersVersionWithItsNameAndTheProjectsVersion) {
  const HelpCase& c = GetParam();
  TempDir dir;
  const ProgramResult version = run(c, {"--version"}, dir);
  EXPECT_EQ(version.exit_status, 0) << version.output;
  // An exact match: the program name, a space, the project version and a newline, as print_version
  // builds it.
  EXPECT_EQ(version.output, c.program + " " + VORNEL_VERSION + "\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Of the eleven cases, only vornel and pellax leave "-h" out, which matches their own usage test
// below.
INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramHelp,
                         ::testing::Values(HelpCase{"vornel.pl", "vornel.pl -F FILE.dgn", true},
                                           HelpCase{"vornel-batch", "vornel-batch [-j N]", true},
                                           HelpCase{"vornel", "vornel [option]", false},
                                           HelpCase{"pellax", "pellax -F FILE", false},
                                           HelpCase{"quillet", "quillet -U LIST.ulf", true},
                                           HelpCase{"sorvik", "sorvik INFILE OUTFILE", true},
                                           HelpCase{"dgntool", "dgntool dump [--json] FILE", true},
                                           HelpCase{"dgndb", "dgndb make DESCRIPTION OUT.db", true},
                                           HelpCase{"dgnhost", "dgnhost -client TASK", true},
                                           HelpCase{"vornelf", "vornelf", true},
                                           HelpCase{"file_fingerprint", "file_fingerprint FILE", true}),
                         [](const ::testing::TestParamInfo<HelpCase>& param_info) {
                           // Test names allow only letters, digits and underscores, so "vornel.pl"
                           // becomes "vornel_pl" while "file_fingerprint" stays as it is.
                           std::string name;
                           for (char ch : param_info.param.program)
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// vornel and pellax keep their own "-h": it prints their usage text and exits with 255 rather than
// 0.
TEST(UsageTexts, JoinerAndExtractorKeepTheirOwnDashHUsageAndStatus) {
  TempDir dir;
  const ProgramResult joiner = run_program("vornel", {"-h"}, dir.path(), kRunEnvironment);
  EXPECT_EQ(joiner.exit_status, 255);
  EXPECT_NE(joiner.output.find("\nQBT_vornel is run by keying in the command line:\n"), std::string::npos);
  const ProgramResult extractor = run_program("pellax", {"-h"}, dir.path(), kRunEnvironment);
  EXPECT_EQ(extractor.exit_status, 255);
  EXPECT_NE(extractor.output.find("QBT_pellax is run using the following command line arguments:"), std::string::npos);
}

TEST(UsageTexts, HelpAmongTheOptionsOfARunIsLeftToTheToolsOptionReading) {
  TempDir dir;
  // The joiner is handed the run's whole command line: --help there is an
  // improper option, not a request for the synopsis.
  const ProgramResult joiner = run_program("vornel", {"-L", "5", "--help"}, dir.path(), kRunEnvironment);
  // Status 3 with the improper flag message shows that the joiner's own option reading saw --help,
  // since asks_for_help looks only at a single argument.
  EXPECT_EQ(joiner.exit_status, 3) << joiner.output;
  EXPECT_NE(joiner.output.find("Improper Flag  - argument --help"), std::string::npos) << joiner.output;
}

// Wrong arguments print each tool's usage: dgntool lists every subcommand, starting with the same
// dump line as its --help synopsis, and exits with 1.
TEST(UsageTexts, ErrorUsageOfTheToolsComesFromTheSameSynopsis) {
  TempDir dir;
  const ProgramResult tool = run_program("dgntool", {"frobnicate"}, dir.path());
  EXPECT_EQ(tool.exit_status, 1);
  EXPECT_EQ(tool.output,
            "usage: dgntool dump [--json] FILE\n"
            "       dgntool info [--json] FILE\n"
            "       dgntool make DESCRIPTION OUT.dgn\n"
            "       dgntool make-list DESCRIPTION OUT.ulf\n"
            "       dgntool render FILE.dgn OUT.png|OUT.svg [--levels LIST] [--width N] [--flags \"OPTIONS\"]\n"
            "       dgntool render --before OLD.dgn FILE.dgn OUT.png|OUT.svg [--flags \"OPTIONS\"]\n");
  // sorvik given one argument instead of two exits with 100 and prints its own one-line usage.
  const ProgramResult sorter = run_program("sorvik", {"only-one"}, dir.path());
  EXPECT_EQ(sorter.exit_status, 100);
  EXPECT_EQ(sorter.output, "\nUsage: sorvik <infile> <outfile>\n");
}

}  // namespace
