// Warnings about option values the joiner replaces or that select nothing,
// -strict, and the environment of the check before a run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "joiner/exit_status.h"
#include "joiner/option_check.h"
#include "joiner/tests/configure_helper.h"

namespace vornel::joiner {
namespace {

using testing::Env;
using testing::run_env;

using Args = std::vector<std::string>;

struct Noted {
  std::string text;
  bool went_on = false;
  OptionNotes notes;
};

Noted configure_noting(const Args& options, const Env& env = run_env()) {
  std::vector<std::string_view> args{"vornel"};
  args.insert(args.end(), options.begin(), options.end());
  std::ostringstream out;
  Noted noted;
  const auto result = configure_run(args, testing::lookup_in(env), out, noted.notes);
  noted.text = out.str();
  noted.went_on = std::holds_alternative<RunConfig>(result);
  return noted;
}

TEST(OptionWarnings, NameTheOptionAndWhatWillHappen) {
  struct Case {
    Args args;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases{
      // Fields the option does not use, a size not above 0, and a comma
      // that was meant as a decimal point.
      {{"-O", "0,5"},
       {"-O 0,5: the field '5' after DIST is not used; if 0,5 is one number, write it with a point: 0.5"}},
      {{"-D", "12,-2"}, {"-D 12,-2: SIZE '-2' is not above 0: 1 is used in its place"}},
      {{"-W", "0,05,0"}, {"-W 0,05,0: LENGTH '05' begins with 0; if 0,05 is one number, write it with a point: 0.05"}},
      {{"-NV", "t,c,5,0"}, {"-NV t,c,5,0: SIZE '0' is not above 0: 5 is used in its place"}},
      {{"-D", "99,2"}, {"-D 99,2: flag level \"99\" is not a level 1..63: the dangling-end circles go on level 0"}},
      {{"-D", ",2"}, {"-D ,2: no flag level given: the dangling-end circles go on level 0"}},
      {{"-M", "70,2"}, {"-M 70,2: flag level \"70\" is not a level 1..63: the multi-join circles go on level 0"}},
      {{"-J", "0,1"}, {"-J 0,1: flag level \"0\" is not a level 1..63: the join-point flags go on level 63"}},
      {{"-Pfdups", "64,1"},
       {"-Pfdups 64,1: flag level \"64\" is not a level 1..63: the multiple-node flags go on level 63"}},
      // Overshoot flags cannot go on level 1 either.
      {{"-OF", "2,1,3"}, {"-OF 2,1,3: flag level \"1\" is not a level 1..63: the overshoot ellipses go on level 63"}},
      {{"-W", "1,1,-30,0"}, {"-W 1,1,-30,0: flag level \"0\" is not a level 1..63: the zinger circles go on level 63"}},
      // The flag levels of -L F and -S f, where the flags are placed.
      {{"-L", "F,99,2"},
       {"-L F,99,2: flag level \"99\" is not a level 1..63: the level-change ellipses go on level 63"}},
      {{"-S", "F,0,5"},
       {"-S F,0,5: flag level \"0\" is not a level 1..63: the symbology-change ellipses go on level 63"}},
      {{"-S", ",,-1,,70"},
       {"-S ,,-1,,70: flag level \"70\" is not a level 1..63: the symbology-change ellipses go on level 63"}},
      // Left out they take 63 as they always have; unused ones say nothing.
      {{"-L", "F", "-S", "F"}, {}},
      {{"-L", "5,99", "-S", "1,2,3,4,99"}, {}},
      // Levels the option takes as they are, and a weeding level that is not used.
      {{"-D", "12,2", "-M", "13,2", "-J", "63,1", "-OF", "2,2,3", "-W", "1,1,30,0"}, {}},
      // Flags on a level the extractor reads as input; every -l spelling but
      // -lc, -lo, -ls and -lw is a level list to it.
      {{"-ll", "10-30", "-D", "20,2"},
       {"-D: the dangling-end circles go on level 20, which -ll 10-30 selects as input: a later run on these "
        "levels would take them for linework"}},
      {{"-lv", "20", "-M", "20,2"},
       {"-M: the multi-join circles go on level 20, which -lv 20 selects as input: a "
        "later run on these levels would take them for linework"}},
      {{"-ll", "21", "-D", "20,2"}, {}},
      // Class, colour, style and weight lists are no level lists.
      {{"-lc", "0", "-lo", "20", "-D", "20,2"}, {}},
      // The last level list counts, as in the extractor.
      {{"-ll", "20", "-ll", "5", "-D", "20,2"}, {}},
      {{"-ll", "0"}, {"-ll 0: selects no level 1..63: no element will be read and nothing is joined"}},
      {{"-ll", "99"}, {"-ll 99: selects no level 1..63: no element will be read and nothing is joined"}},
      {{"-ll", "abc"}, {"-ll abc: selects no level 1..63: no element will be read and nothing is joined"}},
      {{"-ll", "60-70"}, {}},
      // A list run takes the elements its list names; -ll plays no part.
      {{"-U", "l.ulf", "-ll", "0", "-D", "20,2", "-ll", "20"}, {}},
  };
  for (const Case& c : cases) {
    const Noted noted = configure_noting(c.args, run_env({{"QBT_dgnname", "d.dgn"}}));
    EXPECT_TRUE(noted.went_on) << c.args.front() << "\n" << noted.text;
    EXPECT_EQ(noted.notes.warnings, c.warnings) << c.args.front() << " " << c.args[1];
    EXPECT_FALSE(noted.notes.strict);
  }
}

// A number field that is no number, or no finite one, is refused before
// anything runs: the refused-value status and one line on standard error
// naming the option, the field and the value.
TEST(OptionWarnings, AFieldThatIsNoNumberIsRefused) {
  struct Case {
    Args args;
    const char* reason;
  };
  const Case cases[] = {
      {{"-W", "x,y"}, "vornel: -W: DIST 'x' is not a number"},
      {{"-D", "abc"}, "vornel: -D: LEVEL 'abc' is not a whole number"},
      {{"-D", "12,0.5x"}, "vornel: -D: SIZE '0.5x' is not a number"},
      {{"-O", "1e999"}, "vornel: -O: DIST '1e999' is not a finite number"},
      {{"-OF", "2,nan,1"}, "vornel: -OF: LEVEL 'nan' is not a whole number"},
      {{"-sa", "inf"}, "vornel: -sa: TOL 'inf' is not a finite number"},
      {{"-label", "t,c,5,2.5,x"}, "vornel: -label: FONT 'x' is not a whole number"},
      {{"-B", "1,2,3,4,5m"}, "vornel: -B: MINLEN '5m' is not a number"},
      {{"-Zq"}, "vornel: '-Zq' is no option of vornel (vornel --help lists them)"},
      {{"-W"}, "vornel: -W needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> args{"vornel"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream out;
    std::ostringstream err;
    OptionNotes notes;
    const auto result = configure_run(args, testing::lookup_in(run_env()), out, notes, err);
    ASSERT_TRUE(std::holds_alternative<RunExit>(result)) << c.reason;
    EXPECT_EQ(std::get<RunExit>(result).status, kExitImproperFlag) << c.reason;
    EXPECT_EQ(err.str(), std::string(c.reason) + "\n");
    // The usage text still follows on standard output, as it always has.
    EXPECT_NE(out.str().find("Improper Flag  - argument"), std::string::npos) << c.reason;
  }
}

TEST(OptionWarnings, StrictIsAcceptedAndChangesNothingElse) {
  const Args args{"-L", "5", "-D", "12,2", "-W", "0.5,0,0"};
  Args strict = args;
  strict.insert(strict.begin() + 2, "-strict");
  const Noted plain = configure_noting(args);
  const Noted with_strict = configure_noting(strict);
  ASSERT_TRUE(with_strict.went_on) << with_strict.text;
  EXPECT_TRUE(with_strict.notes.strict);
  EXPECT_EQ(with_strict.text, plain.text);
  // Spellings near it stay improper.
  for (const char* near : {"-strictly", "-str"}) {
    const auto outcome = testing::configure({near});
    EXPECT_EQ(outcome.status, 3) << near;
  }
}

TEST(OptionWarnings, AreReportedOnceAndStopTheRunOnlyUnderStrict) {
  struct Case {
    OptionNotes notes;
    bool quiet;
    std::optional<int> status;
    std::string said;
  };
  const std::vector<Case> cases{
      {{{"-D 99,2: a"}, false}, false, std::nullopt, "vornel: warning: -D 99,2: a\n"},
      {{{"-D 99,2: a", "-ll 0: b"}, true},
       false,
       7,
       "vornel: warning: -D 99,2: a\nvornel: warning: -ll 0: b\n"
       "vornel: -strict: stopped because of 2 warnings; nothing was changed\n"},
      // The run after a passing check repeats nothing.
      {{{"-D 99,2: a"}, false}, true, std::nullopt, ""},
      {{{}, true}, false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(report_option_notes(c.notes, c.quiet, err), c.status);
    EXPECT_EQ(err.str(), c.said);
  }
}

TEST(CheckEnvironment, StandsInOnlyForWhatTheDriverSetsAfterTheExtraction) {
  const EnvLookup real = [](std::string_view name) -> std::optional<std::string> {
    if (name == "QBT_segdim") return "2";
    if (name == "QBT_dbName") return "roads.db";
    return std::nullopt;
  };
  const EnvLookup check = check_environment(real);
  EXPECT_EQ(check("QBT_segdim"), "2");
  EXPECT_EQ(check("QBT_dbName"), "roads.db");
  EXPECT_EQ(check("QBT_maxverts"), "0");
  EXPECT_TRUE(check("QBT_segpid").has_value());
  EXPECT_TRUE(check("QBT_nodeNextOcc").has_value());
  EXPECT_FALSE(check("QBT_labent").has_value());

  // With them a node run and a list run read their whole command line.
  for (const Args& args : {Args{"-PN", "5,nodes,id,cnt,x,y"}, Args{"-U", "l.ulf"}, Args{"-B", "1,0,5,10,50"}}) {
    std::vector<std::string_view> argv{"vornel"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::ostringstream out;
    OptionNotes notes;
    const auto outcome = configure_run(argv, check_environment(nullptr), out, notes);
    EXPECT_TRUE(std::holds_alternative<RunConfig>(outcome)) << args.front() << "\n" << out.str();
  }
}

TEST(CheckOptionsFlag, IsTakenOutOfTheArguments) {
  std::vector<std::string_view> args{"vornel", "--check-options", "-L", "5", "--check-options"};
  EXPECT_TRUE(take_flag(args, kCheckOptionsFlag));
  EXPECT_EQ(args, (std::vector<std::string_view>{"vornel", "-L", "5"}));
  EXPECT_FALSE(take_flag(args, kCheckOptionsFlag));
}

}  // namespace
}  // namespace vornel::joiner
