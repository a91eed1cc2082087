// Settings derived after the last option, and the checks of combinations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "joiner/tests/configure_helper.h"

namespace vornel::joiner {
namespace {

using testing::configure;
using testing::Env;
using testing::Outcome;
using testing::run_env;

using Args = std::vector<std::string>;

// Each case passes every single option but fails a check on how options combine, so configure_run
// hands back a RunExit instead of a RunConfig. The message is matched as a substring, so a case
// may give only the start of a longer message, as the level-code case does for the save check.
TEST(CombinationChecks, StopWithTheirMessageAndStatus) {
  struct Case {
    const char* name;
    Args args;
    Env env;
    int status;
    std::string message;
  };
  // Interval numbers in the messages count from zero. In the overlapping case interval 2 starts at
  // 5 while interval 1 ends at 10, and this is reported as intervals 1 and 0. In the later case
  // interval 3 starts at 15, inside interval 2's range of 10 to 20, and this is reported as 2 and
  // 1.
  const std::vector<Case> cases{
      {"save without output level",
       {"-s"},
       run_env(),
       -1,
       "\n \nImproper combination of flags:\nCannot output joined linework to original level "
       "(No [ -L outlevel ] option) AND\n save [ -s option ] the original data on the same level\n"},
      {"save with level code", {"-s", "-L", "F"}, run_env(), -1, "Cannot output joined linework"},
      {"ids both ways",
       {"-ID_N2L", "n,i,l,f,t", "-ID_L2N", "n,i,l,f,t"},
       run_env(),
       -2,
       "\n\n\aSorry - you can't have it both ways and load node ids to linear ids and visa versa "
       "during the same run"},
      {"direction and ids",
       {"-f", "-fFrToID", "l,f,t,A,1"},
       run_env(),
       -1,
       "\nCannot perform multiple flip options (-f...) at same time\n\nvornel exiting"},
      {"elevation and values",
       {"-zd", "-fDbValue", "l,c,eq,1,0"},
       run_env(),
       -1,
       "\nCannot perform multiple flip options"},
      {"slope breaks in 2-D",
       {"-B", "1,0,5,10,50"},
       run_env({{"QBT_segdim", "2"}}),
       -1,
       "\n \nImproper combination of options:\nCannot break linework by slope in 2-d file"},
      {"overlapping intervals",
       {"-B", "1,0,10,1,1", "-B", "2,5,20,1,1"},
       run_env(),
       111,
       "\nInconsistent limits for intervals 1 and 0\nNext lower limit 5.00 is less than prior upper "
       "limit 10.00"},
      {"later intervals",
       {"-B", "1,0,10,1,1", "-B", "2,10,20,1,1", "-B", "3,15,30,1,1"},
       run_env(),
       111,
       "\nInconsistent limits for intervals 2 and 1\nNext lower limit 15.00 is less than prior "
       "upper limit 20.00"},
      {"break tables without intervals",
       {"-BD", "cur"},
       run_env({{"QBT_curbrktabent", "7"}}),
       5,
       "\nInvalid use of -BD and -B options - no -B intervals specified\n"},
      {"complex parts deleted",
       {"-e", "12,14"},
       run_env(),
       -1,
       "\n \nImproper combination of flags:\nCannot delete complex element parts (types 14)\n Must "
       "use -L flag to output to new level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = configure(c.args, c.env);
    // The status is read only here, because configure leaves it at 0 whenever a RunConfig comes
    // back.
    EXPECT_FALSE(outcome.cfg);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.text.find(c.message), std::string::npos) << outcome.text;
    // Every check comes after the banner.
    EXPECT_NE(outcome.text.find("\nRUNNING QBT_vornel (version 5.6) .....\n"), std::string::npos);
  }
}

// Each list pairs an option with what its check needs. -BD passes here because the default
// environment sets no QBT_curbrktabent, unlike the failing case that sets it to 7.
TEST(CombinationChecks, CombinationsThatPass) {
  const std::vector<Args> cases{
      {"-s", "-L", "5"},  {"-s", "-NO"},  {"-s", "-J", "5,1"}, {"-e", "14", "-s", "-L", "5"},
      {"-f", "-fdangle"}, {"-BD", "cur"},  // no break table entity: nothing to break into
  };
  for (const Args& args : cases) {
    const Outcome outcome = configure(args);
    EXPECT_TRUE(outcome.cfg) << args[0] << ": " << outcome.text;
  }
}

// One interval from 0 to 5, with limit 10 and minimum length 50, gets a second, open interval from
// 5 to 999999 with twice the limit (20) and the same length. The arrays are indexed from 1.
TEST(BreakIntervalChecks, OpenTopIntervalIsAppended) {
  const Outcome outcome = configure({"-B", "1,0,5,10,50"});
  ASSERT_TRUE(outcome.cfg) << outcome.text;
  const RunConfig& cfg = *outcome.cfg;
  EXPECT_EQ(cfg.brk_count, 2);
  EXPECT_EQ(cfg.brk_min_pct[2], 5.0F);
  EXPECT_EQ(cfg.brk_max_pct[2], 999999.0F);
  EXPECT_EQ(cfg.brk_limit[2], 20.0F);
  EXPECT_EQ(cfg.brk_min_len[2], 50.0);
  EXPECT_NE(outcome.text.find("\nBreak Lines Option Selected - 2 intervals input"), std::string::npos);

  // An upper limit of 10000 gets no open interval, so the count stays at 1.
  EXPECT_EQ(configure({"-B", "1,0,10000,10,50"}).cfg->brk_count, 1);
}

TEST(BreakIntervalChecks, GivenInAnyOrderAndNeverBeyondTen) {
  // Interval 2 is given before interval 1, and -BC gives interval 1 with break colouring on. The
  // appended third interval starts at the top of interval 2 (20), with limit 2 × 3 = 6.
  const RunConfig cfg = *configure({"-B", "2,5,20,3,1", "-BC", "1,0,5,2,1", "-p"}).cfg;
  EXPECT_EQ(cfg.brk_count, 3);
  EXPECT_EQ(cfg.brk_min_pct[3], 20.0F);
  EXPECT_EQ(cfg.brk_limit[3], 6.0F);
  EXPECT_EQ(cfg.brk_color, 1);
  EXPECT_EQ(cfg.rainbow, 0);  // colour by interval wins over rainbow colours

  // Ten intervals, n from 1 to 10, each running from 10n to 10n + 10. The tenth ends at 110, far
  // below 10000, yet no eleventh interval is appended.
  Args ten;
  for (int n = 1; n <= 10; ++n) {
    ten.insert(ten.end(),
               {"-B", std::to_string(n) + "," + std::to_string(n * 10) + "," + std::to_string(n * 10 + 10) + ",1,1"});
  }
  const Outcome full = configure(ten);
  ASSERT_TRUE(full.cfg) << full.text;
  EXPECT_EQ(full.cfg->brk_count, 10);
  EXPECT_EQ(full.cfg->brk_max_pct[10], 110.0F);
}

// Intervals 1 and 3 without 2 stop the run with status 111, the same status that overlapping
// limits give.
TEST(BreakIntervalChecks, ASkippedIntervalStopsTheRun) {
  const Outcome outcome = configure({"-B", "1,0,5,1,1", "-B", "3,10,20,1,1"});
  EXPECT_EQ(outcome.status, 111);
  EXPECT_NE(outcome.text.find("\nSlope break interval 2 was not specified"), std::string::npos);
}

TEST(BreakIntervalChecks, DiagnosticsListEveryInterval) {
  // With -d, each interval is listed under its zero-based index with its four values, the appended
  // interval included.
  const Outcome outcome = configure({"-d", "-B", "1,0,5,10,50"});
  EXPECT_NE(outcome.text.find("\n [0] 0.00,5.00,10.00,50.00   2\n [1] 5.00,999999.00,20.00,50.00   2"),
            std::string::npos)
      << outcome.text;
}

// -c alone sets first_pass to 2. -OF sets over_flag, and a later -O clears it again, so the order
// of these two options matters.
TEST(DerivedOptionSettings, FlagsAndPasses) {
  struct Case {
    Args args;
    int first_pass;
    int over_flag;
  };
  for (const Case& c :
       {Case{{"-c"}, 2, 0}, Case{{"-D", "5,1"}, 1, 0}, Case{{"-fdangle"}, 1, 0}, Case{{"-O", "1"}, 1, 0},
        Case{{"-OF", "1,5,1"}, 1, 1}, Case{{"-OF", "1,5,1", "-O", "2"}, 1, 0}}) {
    const RunConfig cfg = *configure(c.args).cfg;
    EXPECT_EQ(cfg.first_pass, c.first_pass) << c.args[0];
    EXPECT_EQ(cfg.over_flag, c.over_flag) << c.args[0];
  }
}

TEST(DerivedOptionSettings, JoinFlagsNeverWriteOrDelete) {
  // -delete after -J would delete; flagging joins wins.
  const Outcome outcome = configure({"-J", "5,1", "-delete"});
  ASSERT_TRUE(outcome.cfg);
  EXPECT_EQ(outcome.cfg->no_out_opt, 1);
  EXPECT_EQ(outcome.cfg->delete_orig, 0);
  EXPECT_NE(outcome.text.find("\n\aNO OUTPUT OPTION HAS BEEN SELECTED !\n"), std::string::npos);
  // No delete announcement is printed once the join flag has cleared the delete.
  EXPECT_EQ(outcome.text.find("DELETE OPTION"), std::string::npos);
}

TEST(DerivedOptionSettings, AnnouncementsOfOutput) {
  EXPECT_NE(configure({"-delete"}).text.find("\n\aDELETE OPTION HAS BEEN SELECTED !\n"), std::string::npos);
  EXPECT_NE(configure({"-NO"}).text.find("\n\aNO OUTPUT OPTION HAS BEEN SELECTED !\n"), std::string::npos);
  EXPECT_NE(configure({"-XY", "lin,s,1"}).text.find("\nWill load linear parameters to the database\n"),
            std::string::npos);
}

// -c lowers the complex chain limit from 9999 to 9603, and -d prints the limit next to MAXPTS.
TEST(DerivedOptionSettings, ComplexChainLimit) {
  EXPECT_EQ(configure({"-C"}).cfg->maxpts_c, 9999);
  EXPECT_EQ(configure({"-C", "-c"}).cfg->maxpts_c, 9603);
  EXPECT_NE(configure({"-d", "-C"}).text.find("\nMAXPTS=25000 maxpts_c=9999\n"), std::string::npos);
}

TEST(DerivedOptionSettings, AttributeMatchingFollowsAttributeKeeping) {
  struct Case {
    Args args;
    int ft_match;
    int all_match;
    int ft_ent;
  };
  // QBT_ft_entnum is read into attr_ft_ent. -NF alone keeps 9 with ft matching on. -NA switches to
  // matching all attributes and sets it to 0. -AS after both turns both matchings off and keeps 9.
  const Env env = run_env({{"QBT_ft_entnum", "9"}});
  for (const Case& c : {Case{{"-NF"}, 1, 0, 9}, Case{{"-NF", "-NA"}, 0, 1, 0}, Case{{"-NF", "-NA", "-AS"}, 0, 0, 9}}) {
    const RunConfig cfg = *configure(c.args, env).cfg;
    // The argument count identifies the failing case, since each case has a different length.
    EXPECT_EQ(cfg.attr_ft_match, c.ft_match) << c.args.size();
    EXPECT_EQ(cfg.attr_all_match, c.all_match) << c.args.size();
    EXPECT_EQ(cfg.attr_ft_ent, c.ft_ent) << c.args.size();
  }
}

}  // namespace
}  // namespace vornel::joiner
