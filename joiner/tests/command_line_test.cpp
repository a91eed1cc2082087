// Reading the joiner's options: argument lists in, printed text, exit status
// and the fields that matter out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "joiner/diag.h"
#include "joiner/tests/configure_helper.h"

namespace vornel::joiner {
namespace {

using testing::configure;
using testing::Env;
using testing::kUsage;
using testing::Outcome;
using testing::run_env;

using Args = std::vector<std::string>;

// Runs `args` and expects the run to go on.
RunConfig accepted(const Args& args, const Env& env = run_env()) {
  // Uses EXPECT rather than ASSERT, so a stopped run reports its status and text and the caller's
  // checks still run against a default RunConfig.
  const Outcome outcome = configure(args, env);
  EXPECT_TRUE(outcome.cfg.has_value()) << "stopped with " << outcome.status << ":" << outcome.text;
  return outcome.cfg.value_or(RunConfig{});
}

// With no arguments the run goes on with the defaults, and the only text is two banners: the
// interpreting one before the options and the RUNNING one after them.
TEST(ReadOptions, NoOptionsKeepsTheDefaults) {
  const Outcome outcome = configure({});
  ASSERT_TRUE(outcome.cfg);
  const RunConfig& cfg = *outcome.cfg;
  EXPECT_EQ(cfg.taskname, "vornel");
  EXPECT_EQ(cfg.dgnname, "-");
  EXPECT_EQ(cfg.delete_orig, 1);
  EXPECT_EQ(cfg.out_type, 1);
  EXPECT_EQ(cfg.zero_level, 63);
  EXPECT_EQ(cfg.labJust, 7);
  EXPECT_EQ(cfg.label_pos_mode, -1);
  EXPECT_EQ(cfg.stra_tol, -1.0);
  EXPECT_EQ(cfg.node_link_words, 8);
  EXPECT_EQ(cfg.out_level_mode, 1);
  EXPECT_EQ(cfg.sym_code, (std::array<std::int16_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(outcome.text,
            "\nInterpreting vornel (version 5.6) command line arguments .....\n\n"
            "\nRUNNING QBT_vornel (version 5.6) .....\n");
}

// Levels and sizes of the flag options: each option has its own default for
// a bad level, and sizes of 0 or less take a stated size.
TEST(ReadOptions, FlagLevelsAndSizesFallBackPerOption) {
  // Each case carries accessors for the fields it checks. They return double so that integer
  // levels and real sizes share one table.
  struct Case {
    Args args;
    std::function<double(const RunConfig&)> level;
    std::function<double(const RunConfig&)> size;
    double want_level;
    double want_size;
  };
  const auto d_level = [](const RunConfig& c) { return double(c.d_level_out); };
  const auto d_size = [](const RunConfig& c) { return c.dangle_size; };
  const auto j_level = [](const RunConfig& c) { return double(c.join_flag_level); };
  const auto j_size = [](const RunConfig& c) { return c.join_flag_size; };
  const auto p_level = [](const RunConfig& c) { return double(c.dup_flag_level); };
  const auto p_size = [](const RunConfig& c) { return double(c.dup_flag_size); };
  const auto m_level = [](const RunConfig& c) { return double(c.m_level_out); };
  const auto m_size = [](const RunConfig& c) { return double(c.mult_size); };
  const auto o_level = [](const RunConfig& c) { return double(c.o_level_out); };
  const auto o_size = [](const RunConfig& c) { return c.over_size; };
  const auto a_level = [](const RunConfig& c) { return double(c.a_level); };
  const auto a_size = [](const RunConfig& c) { return c.flgSize; };
  const auto nv_level = [](const RunConfig& c) { return double(c.NVfLev); };
  const auto nv_size = [](const RunConfig& c) { return c.NVfSize; };
  // Out-of-range levels fall back differently per option: 70 becomes 0 for -D but 63 for -J and
  // -Pfdups, and 64 becomes 0 for -M. A zero or negative size mostly becomes 1, but -NV with level
  // 4 and size 0 gets 5, and surplus values such as 'ignored' are dropped.
  const std::vector<Case> cases{
      {{"-D", "70,2"}, d_level, d_size, 0, 2},
      {{"-D", "5,0,ignored"}, d_level, d_size, 5, 1},
      {{"-J", "70,2"}, j_level, j_size, 63, 2},
      {{"-J", "0,-3"}, j_level, j_size, 63, 1},
      {{"-Pfdups", "70,2"}, p_level, p_size, 63, 2},
      {{"-Pfdups", "12"}, p_level, p_size, 12, 1},
      {{"-M", "64,0"}, m_level, m_size, 0, 1},
      {{"-M", "9,2.5"}, m_level, m_size, 9, 2.5},
      {{"-OF", "0,1,0"}, o_level, o_size, 63, 1},
      {{"-OF", "3,2,4"}, o_level, o_size, 2, 4},
      {{"-W", "1,2,-5,99,0"}, a_level, a_size, 63, 1},
      {{"-W", "1,2,-5,7,3"}, a_level, a_size, 7, 3},
      {{"-W", "1,2,5,7,3"}, a_level, a_size, 0, 0},  // level and size only for negative angles
      {{"-NV", "t,code,4,0"}, nv_level, nv_size, 4, 5},
      {{"-NV", "t,code,0,9"}, nv_level, nv_size, 0, 0},  // no flags, size untouched
  };
  for (const Case& c : cases) {
    // The trace names the option and its value, so a failing case can be told apart from the
    // others.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunConfig cfg = accepted(c.args);
    EXPECT_EQ(c.level(cfg), c.want_level);
    EXPECT_EQ(c.size(cfg), c.want_size);
  }
}

// Distances and zero levels are clamped: a negative -O distance gives 0. -Z keeps 0 (with zero_opt
// 2) and 12, but turns 99 or a negative level into 63 with zero_opt 1.
TEST(ReadOptions, OverdistanceAndZeroLevelLimits) {
  EXPECT_EQ(accepted({"-OF", "0,5,1"}).over_dist, 1.0);
  // The leading space keeps the negative value from being read as an option; a value that begins
  // with '-' makes its option improper.
  EXPECT_EQ(accepted({"-O", " -4"}).over_dist, 0.0);
  EXPECT_EQ(accepted({"-OA", "2.5"}).over_dist, 2.5);

  struct Case {
    const char* level;
    int zero_opt;
    int zero_level;
  };
  for (const Case& c : {Case{"0", 2, 0}, Case{"99", 1, 63}, Case{" -2", 1, 63}, Case{"12", 1, 12}}) {
    const RunConfig cfg = accepted({"-Z", c.level});
    EXPECT_EQ(cfg.zero_opt, c.zero_opt) << c.level;
    EXPECT_EQ(cfg.zero_level, c.zero_level) << c.level;
  }
}

// Every way an option is improper: the value is consumed, the message names
// the option and not the value, the usage text follows, status 3.
TEST(ReadOptions, ImproperOptionsNameTheOptionAndExitThree) {
  // Covers unknown or bare option letters, values that begin with '-', out-of-range -S and -B
  // fields, malformed -e lists, a missing value, and text too long for its field.
  const std::vector<Args> cases{
      {"-"},
      {"-A"},
      {"-Ax"},
      {"-X"},
      {"-P"},
      {"-Ifoo", "x"},
      {"-sx"},
      {"-bx"},
      {"-dx"},
      {"-W3x"},
      {"-l"},
      {"-D", "-5,2"},
      {"-J", "-1"},
      {"-OF", "-1,2,3"},
      {"-Pfdups", "-2"},
      {"-F", "-other"},
      {"-I", "-x"},
      {"-WR", "-3"},
      {"-Z", "-3"},
      {"-zc", "-5,2"},
      {"-S", "S1,2,3,4"},
      {"-S", "-3,0,0,0"},
      {"-S", "8,0,0,0"},
      {"-S", "0,31,0,0"},
      {"-S", "0,0,256,0"},
      {"-S", "0,0,0,8"},
      {"-B", "11,0,5,1,1"},
      {"-B", "0,0,5,1,1"},
      {"-BC", "-1,0,5,1,1"},
      {"-e", "3,1-2-3"},
      {"-e", "12345678"},
      {"-L"},  // a value is needed and there is none
      {"-F", std::string(60, 'f')},
      {"-fFrToID", std::string(20, 't') + ",from,to,A,1"},
      {"-PN", "5,nodes,id,cnt,x," + std::string(25, 'y')},
      {"-a", std::string(256, '1')},
  };
  for (const Args& args : cases) {
    const std::string& option = args[0];
    SCOPED_TRACE(option + (args.size() > 1 ? " " + args[1].substr(0, 30) : ""));
    // QBT_nodeNextOcc is supplied so the -PN case stops on its too-long value and not on the
    // missing variable, which exits with 4.
    const Outcome outcome = configure(args, run_env({{"QBT_nodeNextOcc", "1"}}));
    EXPECT_EQ(outcome.status, 3);
    EXPECT_FALSE(outcome.cfg);
    const std::string tail = "\nImproper Flag  - argument " + option + "\n" + kUsage;
    // Checked first so the substr below never starts past the end of a text shorter than the
    // expected tail.
    ASSERT_GE(outcome.text.size(), tail.size());
    EXPECT_EQ(outcome.text.substr(outcome.text.size() - tail.size()), tail);
  }
}

// -R prints its own explanation, then the usual improper-flag line, and exits with status 3.
TEST(ReadOptions, RPrintsItsOwnMessageBeforeTheImproperFlag) {
  const Outcome outcome = configure({"-R"});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_NE(outcome.text.find("\n\n -R flag not supported in this version.\n Compress file after "
                              "running vornel.\n\nImproper Flag  - argument -R\n"),
            std::string::npos);
}

TEST(ReadOptions, ValueIsConsumedEvenWhenItMakesTheOptionImproper) {
  // "-c" is -D's value, so it never sets curves; -D is the improper one.
  const Outcome outcome = configure({"-D", "-c"});
  EXPECT_EQ(outcome.status, 3);
  EXPECT_NE(outcome.text.find("argument -D\n"), std::string::npos);
  EXPECT_EQ(outcome.text.find("argument -c"), std::string::npos);
}

// Options that stop the run with their own message and status.
TEST(ReadOptions, StopsWithTheirOwnStatus) {
  struct Case {
    Args args;
    int status;
    std::string message;
  };
  // Statuses differ by option: -h exits -1 after the usage, and a stray or empty argument exits 1.
  // A bad -L level exits 2, a bad -XY slope option exits 101 and a bad label size exits 79. The
  // second -L case shows that a later bad value stops the run even after an accepted one.
  const std::vector<Case> cases{
      {{"-h"}, -1, kUsage},
      {{"-c", "stray"}, 1, std::string("\nImproper command syntax - arg stray\n") + kUsage},
      {{""}, 1, "\nImproper command syntax - arg \n"},
      {{"-L", "64"}, 2, "\ninvalid level number 64 - exiting\n"},
      {{"-L", "1,2,3", "-L", "999"}, 2, "\ninvalid level number 999 - exiting\n"},
      {{"-fDbValue", "lines,code,xx,5,1"}, -1, "\nInvalid DbValOpt xx entered - try lt, le, eq, ge, gt, or ne\n"},
      {{"-fDbValue", "lines,code"}, -1, "\nInvalid DbValOpt  entered"},
      {{"-SH", "5,1"}, -1, "\nInvalid centroid type 5 specified - must be 3,7, or 17\n\nprocess exiting\n"},
      {{"-XY", "lin,slope,5"}, 101, "\nInvalid slope option:5\n"},
      {{"-XY", "lin,slope,0"}, 101, "\nInvalid slope option:0\n"},
      {{"-label", "x,name,1,0"}, 79, "\ninvalid label size - vornel exiting"},
      {{"-label", "x,ZEE,1,-2"}, 79, "\ninvalid label size - vornel exiting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome outcome = configure(c.args);
    EXPECT_FALSE(outcome.cfg);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.text.find(c.message), std::string::npos) << outcome.text;
    // The missing RUNNING banner shows that each stop happens while options are still being read.
    EXPECT_EQ(outcome.text.find("RUNNING"), std::string::npos);
  }
}

// With the slope column left empty, slope option 9 passes, though 0 and 5 stop the run when a
// column is named. A dist value of 1 keeps dist_opt 1 while 7 gives 2, and the flag after the high
// z column sets highZ_opt.
TEST(ReadOptions, SlopeOptionIsOnlyCheckedWithASlopeColumn) {
  const RunConfig cfg = accepted({"-XY", "lin,,9,dist,1,fx,fy,hz,1,tx,ty,lz"});
  EXPECT_EQ(cfg.lin_par_opt, 1);
  EXPECT_EQ(cfg.db_needed, 1);
  EXPECT_EQ(cfg.dist_opt, 1);
  EXPECT_EQ(cfg.highZ_opt, 1);
  EXPECT_EQ(cfg.lowZCol, "lz");
  const RunConfig other = accepted({"-XY", "lin,slope,4,dist,7,fx,fy,hz,0"});
  EXPECT_EQ(other.slope_opt, 4);
  EXPECT_EQ(other.dist_opt, 2);
  EXPECT_EQ(other.highZ_opt, 0);
}

TEST(LevelCodeOption, DigitListsAndLetters) {
  struct Case {
    const char* value;
    int out_level;
    int split_flag_level;
    int split_flag_size;
    int out_level_mode;
  };
  // The first field picks the mode: O gives level -2 and mode 3, L and 0 give level 0 and mode 1,
  // and F gives -1 and mode 2. A negative number keeps its value with mode 4, and any other number
  // gives mode 0. Non-digit characters around numbers are skipped, a split level of 64 falls back
  // to 63, and a size of 0 falls back to 1.
  for (const Case& c : {
           Case{"O,12,4", -2, 0, 1, 3},
           Case{"L,12,4", 0, 0, 1, 1},
           Case{"5,12", 5, 12, 1, 0},
           Case{"5,10,3", 5, 10, 3, 0},
           Case{"-3", -3, 63, 1, 4},
           Case{"F,20,7", -1, 20, 7, 2},
           Case{"F", -1, 63, 1, 2},
           Case{"lev7,x9y,s0", 7, 9, 1, 0},
           Case{"63,64", 63, 63, 1, 0},
           Case{"0", 0, 63, 1, 1},
       }) {
    SCOPED_TRACE(c.value);
    const RunConfig cfg = accepted({"-L", c.value});
    EXPECT_EQ(cfg.out_level, c.out_level);
    EXPECT_EQ(cfg.split_flag_level, c.split_flag_level);
    EXPECT_EQ(cfg.split_flag_size, c.split_flag_size);
    EXPECT_EQ(cfg.out_level_mode, c.out_level_mode);
  }
}

TEST(SymbologyOption, ModesValuesAndCodes) {
  using Words = std::array<std::int16_t, 4>;
  struct Case {
    const char* value;
    Words mode;
    Words code;
    int flag_level;
    int flag_size;
  };
  // Each of the four fields sets a mode and a code. Empty gives -1 and 1, -1 gives -2 and 2, and
  // -2 gives -3 and 3. The letters o, f and s give -3, -2 and -1, and a plain number keeps its
  // value with code 0, -0 reading as 0. O sets all four to -3 and leaves the flags at 63 and 100.
  // F sets all four to -2 and takes the next two fields as flag level and size, where 0 or absent
  // means 63 and 100.
  for (const Case& c : {
           Case{",,3,", {-1, -1, 3, -1}, {1, 1, 0, 1}, 63, 100},
           Case{"-1,0,0,0", {-2, 0, 0, 0}, {2, 0, 0, 0}, 63, 100},
           Case{"-2,-0,1,7", {-3, 0, 1, 7}, {3, 0, 0, 0}, 63, 100},
           Case{"o,f,s,2", {-3, -2, -1, 2}, {3, 2, 1, 0}, 63, 100},
           Case{"O,1,2,3,4,5", {-3, -3, -3, -3}, {3, 3, 3, 3}, 63, 100},
           Case{"F,10,50", {-2, -2, -2, -2}, {2, 2, 2, 2}, 10, 50},
           Case{"F", {-2, -2, -2, -2}, {2, 2, 2, 2}, 63, 100},
           Case{"1,2,3,4,12,40", {1, 2, 3, 4}, {0, 0, 0, 0}, 12, 40},
           Case{"1,2,3,4,0,0", {1, 2, 3, 4}, {0, 0, 0, 0}, 63, 100},
       }) {
    SCOPED_TRACE(c.value);
    const RunConfig cfg = accepted({"-S", c.value});
    EXPECT_EQ(cfg.sym_mode, c.mode);
    EXPECT_EQ(cfg.sym_code, c.code);
    EXPECT_EQ(cfg.sym_flag_level, c.flag_level);
    EXPECT_EQ(cfg.sym_flag_size, c.flag_size);
  }
  // The third field is the color one: its plain value 3 is stored in sym_value[kColor].
  EXPECT_EQ(accepted({"-S", ",,3,"}).sym_value[kColor], 3);
  // Each value is at the largest one accepted; one more in any field is among the improper cases.
  EXPECT_EQ(accepted({"-S", "7,30,255,7"}).sym_value, (Words{7, 30, 255, 7}));
}

TEST(ElementTypeOption, OnlyArcsAndComplexPartsMatter) {
  struct Case {
    const char* value;
    int stroke_arcs;
    int complex_parts;
  };
  // Lists and ranges are accepted, but only the two outcomes checked here are kept; an empty list
  // sets neither.
  for (const Case& c : {Case{"3,4,11,12", 0, 0}, Case{"16", 1, 0}, Case{"3-20", 1, 1}, Case{"15-13", 0, 1},
                        Case{"17-40,2", 0, 0}, Case{"", 0, 0}}) {
    SCOPED_TRACE(c.value);
    // -s and -L keep complex parts from stopping the run.
    const RunConfig cfg = accepted({"-s", "-L", "5", "-e", c.value});
    EXPECT_EQ(cfg.stroke_arcs, c.stroke_arcs);
    EXPECT_EQ(cfg.complex_parts, c.complex_parts);
  }
  // -elements is read like -e.
  EXPECT_EQ(accepted({"-elements", "16"}).stroke_arcs, 1);
  EXPECT_EQ(accepted({"-etak"}).etak, 1);
}

TEST(VertexLimitOption, ClampedForLineStringsAndCurves) {
  struct Case {
    Args args;
    int max_out_verts;
    int stroke_curves;
  };
  // The limit is clamped to 2..101 for line strings and 3..97 for curves, and 0 is left as 0. -c
  // after -sc clears stroke_curves, so the curve limits apply; -sc alone keeps the line-string
  // limits.
  for (const Case& c : {
           Case{{"-V", "1"}, 2, 0},
           Case{{"-V", "500"}, 101, 0},
           Case{{"-V", "50"}, 50, 0},
           Case{{"-V", "0"}, 0, 0},
           Case{{"-V", "-9"}, 2, 0},
           Case{{"-V", "70000"}, 101, 0},
           Case{{"-sc", "-c", "-V", "2"}, 3, 0},
           Case{{"-sc", "-c", "-V", "200"}, 97, 0},
           Case{{"-sc", "-V", "200"}, 101, 1},
       }) {
    const RunConfig cfg = accepted(c.args);
    EXPECT_EQ(cfg.max_out_verts, c.max_out_verts) << c.args.back();
    EXPECT_EQ(cfg.stroke_curves, c.stroke_curves) << c.args.back();
  }
}

TEST(StrokeOptions, ToleranceIsTakenOnlyWhenTheNextArgumentIsNoOption) {
  // -sa takes no tolerance when the next argument is an option, and that option is then read as
  // usual; a stroke option at the end also keeps the -1 tolerance.
  const RunConfig before_option = accepted({"-sa", "-c"});
  EXPECT_EQ(before_option.stroke_arcs, 1);
  EXPECT_EQ(before_option.stra_tol, -1.0);
  EXPECT_EQ(before_option.out_type, 0);

  const RunConfig with_value = accepted({"-sa", "0.5", "-sb", "2", "-sc"});
  EXPECT_EQ(with_value.stra_tol, 0.5);
  EXPECT_EQ(with_value.strb_tol, 2.0);
  EXPECT_EQ(with_value.stroke_curves, 1);
  EXPECT_EQ(with_value.strc_tol, -1.0);
}

TEST(DiagOption, DSwitchesOnWithOptionalStartIndex) {
  struct Case {
    Args args;
    int diag_from;
    int out_type;
  };
  // -d switches diag on with an optional start index, and an option after it is not taken as the
  // index; -Q also switches diag on and takes its value as the index.
  for (const Case& c :
       {Case{{"-d"}, 0, 1}, Case{{"-d", "7"}, 7, 1}, Case{{"-d", "-c"}, 0, 0}, Case{{"-c", "-Q", "12"}, 12, 0}}) {
    const RunConfig cfg = accepted(c.args);
    EXPECT_EQ(diag, 1);
    EXPECT_EQ(cfg.diag_from, c.diag_from);
    EXPECT_EQ(cfg.out_type, c.out_type);
  }
  // diag is global, and a run without -d or -Q clears it, so each configure sets it afresh.
  accepted({"-c"});
  EXPECT_EQ(diag, 0);
}

TEST(DiagOption, QAnywhereTracesTheArgumentsBeforeIt) {
  // -Q at the end still traces the arguments before it, including the settings -D chose. Numbering
  // counts every argument, so -Q is argument 4, after -D and its value.
  const Outcome traced = configure({"-c", "-D", "5,2", "-Q"});
  EXPECT_NE(traced.text.find("\nTaskname=vornel"), std::string::npos);
  EXPECT_NE(traced.text.find("\nprocessing argument 1 *-c*"), std::string::npos);
  EXPECT_NE(traced.text.find("\nprocessing argument 2 *-D*"), std::string::npos);
  EXPECT_NE(traced.text.find("\n-D (identify dangling output) Option Selected\nwith d_level_out=5 "
                             "and dangle_size=2.0000"),
            std::string::npos);
  EXPECT_NE(traced.text.find("\nprocessing argument 4 *-Q*"), std::string::npos);
  EXPECT_NE(traced.text.find("\nppid=12345, dimen=3, maxverts=100"), std::string::npos);

  const Outcome quiet = configure({"-c", "-D", "5,2"});
  EXPECT_EQ(quiet.text.find("processing argument"), std::string::npos);
}

TEST(RunIdentityFromEnvironment, PointListNameComesFromTheRunIdentifier) {
  // The -I value plays no part: ptsname is 'sorted.' followed by the run's ppid.
  const RunConfig cfg = accepted({"-I", "anything.txt"});
  EXPECT_EQ(cfg.ppid, "12345");
  EXPECT_EQ(cfg.ptsname, "sorted.12345");
  EXPECT_EQ(cfg.dimen, 3);
  EXPECT_EQ(cfg.maxverts, 100);
}

TEST(RunIdentityFromEnvironment, MissingRunVariablesStopTheRun) {
  // Removing any one of the three run variables stops the run with status 4, and the message names
  // that variable.
  for (const char* name : {"QBT_segpid", "QBT_segdim", "QBT_maxverts"}) {
    Env env = run_env();
    env.erase(name);
    const Outcome outcome = configure({"-c"}, env);
    EXPECT_EQ(outcome.status, 4) << name;
    EXPECT_NE(outcome.text.find(std::string("Environment variable ") + name + " is not set"), std::string::npos);
  }
}

TEST(DesignFileOption, FromFOrFromTheDriverForU) {
  EXPECT_EQ(accepted({"-F", "/data/roads.dgn"}).dgnname, "/data/roads.dgn");
  // -U takes the design file from QBT_dgnname. A name beginning with '-' is improper and gives 3,
  // and an unset one stops the run with 4.
  EXPECT_EQ(accepted({"-U", "list.ulf"}, run_env({{"QBT_dgnname", "roads.dgn"}})).dgnname, "roads.dgn");
  EXPECT_EQ(configure({"-U", "list.ulf"}, run_env({{"QBT_dgnname", "-roads"}})).status, 3);
  EXPECT_EQ(configure({"-U", "list.ulf"}).status, 4);
  // Options meant for the extractor are stepped over with their values.
  const RunConfig skipped =
      accepted({"-ll", "1-5", "-lo", "3",   "-E",      "7",        "-u", "2",       "-v", "9",  "-DB",
                "x",   "-Db", "y",   "-FR", "ref.dgn", "-feature", "f",  "-schema", "s",  "-i", "-k"});
  EXPECT_EQ(skipped.dgnname, "-");
}

TEST(FlipOptions, OptionsAndTheirColumns) {
  const Env env = run_env({{"QBT_lineEnt", "12"}, {"QBT_dbName", "roads"}});
  // -fDbValue reads table, column, operator, flip value and reset value, and marks the database as
  // needed; lineEnt and dbName come from the environment.
  const RunConfig by_value = accepted({"-fDbValue", "lines,code,gt,5,1"}, env);
  EXPECT_EQ(by_value.flip_dbval, 1);
  EXPECT_EQ(by_value.db_needed, 1);
  EXPECT_EQ(by_value.DbValOpt, 5);
  EXPECT_EQ(by_value.DbFlipVal, 5);
  EXPECT_EQ(by_value.db_reset_val, 1);
  EXPECT_EQ(by_value.lineEnt, 12);
  EXPECT_EQ(by_value.lineTable, "lines");
  EXPECT_EQ(by_value.DbValCol, "code");
  EXPECT_EQ(by_value.dbName, "roads");
  for (const char* op : {"lt", "le", "eq", "ge", "gt", "ne"}) {
    const RunConfig cfg = accepted({"-fDbValue", std::string("l,c,") + op + "x,1,1"}, env);
    // Operator codes follow lt, le, eq, ge, gt, ne from 1 to 6, computed as the pair's offset in
    // the string halved plus one: ge sits at 6, giving 4. The trailing x shows that only the
    // operator's two letters count.
    EXPECT_EQ(std::string("ltleeqgegtne").find(op) / 2 + 1, std::size_t(cfg.DbValOpt)) << op;
  }

  const RunConfig by_ids = accepted({"-fFrToID", "lines,from_id,to_id,DESC,3,x"}, env);
  EXPECT_EQ(by_ids.flip_ids, 1);
  EXPECT_EQ(by_ids.FromIdCol, "from_id");
  EXPECT_EQ(by_ids.ToIdCol, "to_id");
  EXPECT_EQ(by_ids.frto_order, "DES");  // only its first letter is read
  EXPECT_EQ(by_ids.SortColumnNumber, 3);

  // -zd, -zu and -zr select flip checks -3, -2 and -1, while plain -f selects 1.
  EXPECT_EQ(accepted({"-zd"}).flip_chk, -3);
  EXPECT_EQ(accepted({"-zu"}).flip_chk, -2);
  EXPECT_EQ(accepted({"-zr"}).flip_chk, -1);
  EXPECT_EQ(accepted({"-f"}).flip_chk, 1);
  EXPECT_EQ(accepted({"-fdangle"}).dangle_flip, 1);
}

TEST(JoinOptions, GraphicGroupAndElevationSpellings) {
  // -g0 clears gg_match and sets gg_zero; another letter after -g leaves gg_zero at 0.
  const RunConfig g0 = accepted({"-g0"});
  EXPECT_EQ(g0.gg_match, 0);
  EXPECT_EQ(g0.gg_zero, 1);
  EXPECT_EQ(accepted({"-gx"}).gg_zero, 0);

  // The mslink form needs no database read, while a named column does, and that column keeps
  // everything after the table name, commas included.
  const RunConfig by_mslink = accepted({"-gdb", "tab,mslink"}, run_env({{"QBT_ggent", "4"}}));
  EXPECT_EQ(by_mslink.gg_db, 1);
  EXPECT_EQ(by_mslink.gg_mslink, 1);
  EXPECT_EQ(by_mslink.db_needed, 0);
  EXPECT_EQ(by_mslink.ggTabEnt, 4);
  const RunConfig by_column = accepted({"-gdbx", "tab,grp,extra"});
  EXPECT_EQ(by_column.gg_col, "grp,extra");
  EXPECT_EQ(by_column.db_needed, 1);

  // z0 clears z_match and sets z_zero, while z3 keeps z_match and sets z_three.
  const RunConfig z0 = accepted({"-z0"});
  EXPECT_EQ(z0.z_match, 0);
  EXPECT_EQ(z0.z_zero, 1);
  const RunConfig z3 = accepted({"-z3"});
  EXPECT_EQ(z3.z_three, 1);
  EXPECT_EQ(z3.z_match, 1);

  // -N followed by any text sets no_join. -NF takes its entity number from QBT_ft_entnum, and -NL
  // sets label_pos_mode to -2.
  EXPECT_EQ(accepted({"-Nanything"}).no_join, 1);
  const RunConfig nf = accepted({"-NF"}, run_env({{"QBT_ft_entnum", "9"}}));
  EXPECT_EQ(nf.attr_ft_match, 1);
  EXPECT_EQ(nf.attr_ft_ent, 9);
  EXPECT_EQ(accepted({"-NL"}).label_pos_mode, -2);
}

TEST(ContourOption, IntervalAndColourDefaults) {
  struct Case {
    const char* value;
    int interval;
    int color;
  };
  // An interval of 0 becomes 20, and a colour of 300 becomes -1 while 256 is kept; a letter in
  // front of the interval is skipped.
  for (const Case& c : {Case{"0,300", 20, -1}, Case{"5,7", 5, 7}, Case{"c10,256", 10, 256}}) {
    const RunConfig cfg = accepted({"-zc", c.value});
    EXPECT_EQ(cfg.contour_opt, 1);
    EXPECT_EQ(cfg.contour_interval, c.interval) << c.value;
    EXPECT_EQ(cfg.contour_color, c.color) << c.value;
  }
}

TEST(NodeOptions, LinkageFollowsTheLinkType) {
  using Words = std::array<std::int16_t, 8>;
  struct Case {
    const char* linktype;
    Words link;
    int words;
  };
  // DIRECT gives a four-word linkage and the other types a six-word one, and an empty link type is
  // read as TABLE. The entity number 21 from QBT_nodeEnt appears in every linkage, level 70 falls
  // back to 63, and -PNU gives node_opt 2 with text saying records are inserted.
  for (const Case& c : {
           Case{"DIRECT", {1, -1, 0, 21, 0, 0, 0, 0}, 4},
           Case{"INDEXED", {1, -1, 0x1007, 0x3948, 0x0F81, 21, 0, 0}, 6},
           Case{"OUTER", {1, -1, 0x1007, 0x6091, 0x0F81, 21, 0, 0}, 6},
           Case{"TABLE", {1, -1, 0x1007, 0x71FB, 0x0F81, 21, 0, 0}, 6},
           Case{"", {1, -1, 0x1007, 0x71FB, 0x0F81, 21, 0, 0}, 6},
       }) {
    const Env env = run_env(
        {{"QBT_linktype", c.linktype}, {"QBT_nodeEnt", "21"}, {"QBT_nodeNextOcc", "501"}, {"QBT_dbName", "net"}});
    const Outcome outcome = configure({"-PNU", "70,nodes,id,cnt,x,y"}, env);
    ASSERT_TRUE(outcome.cfg) << outcome.text;
    const RunConfig& cfg = *outcome.cfg;
    EXPECT_EQ(cfg.node_link, c.link) << c.linktype;
    EXPECT_EQ(cfg.node_link_words, c.words) << c.linktype;
    EXPECT_EQ(cfg.node_opt, 2);
    EXPECT_EQ(cfg.node_level, 63);
    EXPECT_EQ(cfg.nodeNextOcc, 501);
    EXPECT_EQ(cfg.nodeYCol, "y");
    EXPECT_NE(outcome.text.find("\nWill place nodes on level 63 and insert records/data into nodes\n"),
              std::string::npos);
  }
}

TEST(NodeOptions, NewNodeRowsNeedTheirNextNumber) {
  // -PN needs QBT_nodeNextOcc; without it the run stops with status 4 and names the variable.
  const Outcome outcome = configure({"-PN", "5,nodes,id,cnt,x,y"});
  EXPECT_EQ(outcome.status, 4);
  EXPECT_NE(outcome.text.find("QBT_nodeNextOcc is not set"), std::string::npos);
}

TEST(NodeOptions, IdTransferTakesTheRestAsIdType) {
  const Env env = run_env({{"QBT_lineEnt", "3"}, {"QBT_nodeEnt", "4"}});
  // -ID_N2L reads six fields and ignores the rest. N makes ids numeric, the node id column stays
  // empty, and both entity numbers come from the environment.
  const Outcome outcome = configure({"-ID_N2L", "nodes,nid,lines,fid,tid,N,ignored"}, env);
  ASSERT_TRUE(outcome.cfg);
  const RunConfig& cfg = *outcome.cfg;
  EXPECT_EQ(cfg.id_n2l, 1);
  EXPECT_EQ(cfg.id_numeric, 1);
  EXPECT_EQ(cfg.nodeTable, "nodes");
  EXPECT_EQ(cfg.IdCol, "nid");
  EXPECT_EQ(cfg.nodeIdCol, "");
  EXPECT_EQ(cfg.lineEnt, 3);
  EXPECT_EQ(cfg.nodeEnt, 4);
  EXPECT_NE(outcome.text.find("\nWill load node ids to linear from/to ids\n"), std::string::npos);

  // C makes the ids text, and -ID_L2N sets id_l2n in place of id_n2l.
  const RunConfig text_ids = accepted({"-ID_L2N", "nodes,nid,lines,fid,tid,C"});
  EXPECT_EQ(text_ids.id_l2n, 1);
  EXPECT_EQ(text_ids.id_numeric, 0);
}

TEST(CentroidOption, TextPresetsForTextNodes) {
  // Type 17 with level 70 falls back to level 63, its single text size fills both entries, and the
  // text-node presets are set. A level of 0 is kept.
  const RunConfig cfg = accepted({"-SH", "17,70,1,2,30"});
  EXPECT_EQ(cfg.shape_centroid, 1);
  EXPECT_EQ(cfg.centroid_type, 17);
  EXPECT_EQ(cfg.centroid_level, 63);
  EXPECT_EQ(cfg.centroid_text_param, 2);
  EXPECT_EQ(cfg.centroid_text_size, (std::array<std::int32_t, 2>{30, 30}));
  EXPECT_EQ(cfg.text_node_params.max_length, 10);
  EXPECT_EQ(cfg.text_node_params.param, 2);
  EXPECT_EQ(cfg.text_sym.weight, 1);
  EXPECT_EQ(cfg.text_sym.color, 4);
  EXPECT_EQ(accepted({"-SH", "3,0"}).centroid_level, 0);
}

TEST(LabelOption, ColumnsAndParameters) {
  const Env env = run_env({{"QBT_labent", "8"}, {"QBT_dbName", "roads"}});
  // A level of 0 puts labels on the line's own level, and empty font and justification fields keep
  // 0 and 7. The last value is the y offset.
  const RunConfig by_column = accepted({"-label", "x,name,0,2.5,,,3,1,45,10,20,1.5,-2"}, env);
  EXPECT_EQ(by_column.label_opt, 1);
  EXPECT_EQ(by_column.lab_db, 1);
  EXPECT_EQ(by_column.labEnt, 8);
  EXPECT_EQ(by_column.dbName, "roads");
  EXPECT_EQ(by_column.lab_same_level, 1);
  EXPECT_EQ(by_column.labSize, 2.5);
  EXPECT_EQ(by_column.labFt, 0);
  EXPECT_EQ(by_column.labJust, 7);
  EXPECT_EQ(by_column.labColor, 3);
  EXPECT_EQ(by_column.labAngle, 45);
  EXPECT_EQ(by_column.labOff.y, -2);

  // ZEE labels need no database, so dbName stays empty even though QBT_dbName is set.
  const RunConfig zee = accepted({"-label", "x,ZEE,4,1"}, env);
  EXPECT_EQ(zee.lab_zee, 1);
  EXPECT_EQ(zee.lab_db, 0);
  EXPECT_EQ(zee.dbName, "");
  EXPECT_EQ(zee.labLevel, 4);

  EXPECT_EQ(accepted({"-label", "x,mslink,4,1"}, env).lab_mslink, 1);

  // dxf_text takes preset label parameters: level 3, size 0 and justification 7, in place of the
  // values given. It also keeps the line's colour.
  const Outcome dxf = configure({"-label", "x,dxf_text,,9,5,9"}, env);
  ASSERT_TRUE(dxf.cfg);
  EXPECT_EQ(dxf.cfg->lab_dxf, 1);
  EXPECT_EQ(dxf.cfg->labLevel, 3);
  EXPECT_EQ(dxf.cfg->labSize, 0);
  EXPECT_EQ(dxf.cfg->labFt, 5);
  EXPECT_EQ(dxf.cfg->labJust, 7);
  EXPECT_EQ(dxf.cfg->lab_color_same, 1);
  EXPECT_NE(dxf.text.find("\nsetting dxf label parameters ... for dbread of label placement values\n"),
            std::string::npos);
  EXPECT_NE(dxf.text.find("\n\aLabel option has been selected !\n"), std::string::npos);
}

TEST(BreakTableOption, DatabaseTablesAndName) {
  // -BD reads the current table, the new table and the key. The new table's name is kept only when
  // QBT_newbrktabent is nonzero, and dbName keeps only the first word of QBT_dbName.
  const Env env = run_env({{"QBT_curbrktabent", "5"}, {"QBT_newbrktabent", "0"}, {"QBT_dbName", "terrain extra"}});
  const RunConfig cfg = accepted({"-B", "1,0,100000,1,1", "-BD", "cur,new,key"}, env);
  EXPECT_EQ(cfg.brk_db, 1);
  EXPECT_EQ(cfg.curbrkTabEnt, 5);
  EXPECT_EQ(cfg.curbrkTabName, "cur");
  EXPECT_EQ(cfg.newbrkTabName, "");
  EXPECT_EQ(cfg.dbName, "terrain");

  Env with_new = env;
  with_new["QBT_newbrktabent"] = "6";
  EXPECT_EQ(accepted({"-B", "1,0,100000,1,1", "-BD", "cur,new,key"}, with_new).newbrkColKey, "key");

  // A database name longer than its buffer is refused, not cut to another name.
  const Outcome long_name = configure({"-BD", "cur"}, run_env({{"QBT_dbName", std::string(32, 'd')}}));
  EXPECT_EQ(long_name.status, 3);
  // The refusal goes to the error text, not the printed text, and 31 characters is the longest
  // name accepted.
  EXPECT_EQ(long_name.errors,
            "vornel: -BD: QBT_dbName '" + std::string(32, 'd') + "' is too long (at most 31 characters)\n");
  EXPECT_EQ(accepted({"-BD", "cur"}, run_env({{"QBT_dbName", std::string(31, 'd')}})).dbName, std::string(31, 'd'));
}

}  // namespace
}  // namespace vornel::joiner
