/*
 * Reads the joiner's command line against one table of option spellings. read_options walks the
 * arguments and find_option takes the first entry whose spelling matches. read_one then consumes
 * the value that entry asks for and checks its length, leading dash and number fields, and the
 * entry's reader writes RunConfig or ReadState. Each reader returns a Verdict: read_options turns
 * an improper one into a line on err followed by the improper-flag message and the usage text, and
 * returns any other non-accepted one as its status. Readers run in command-line order, so where
 * two options write the same field the later one wins.
 */
#include "joiner/option_table.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

#include "joiner/database_options.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/level_rules.h"
#include "joiner/number_fields.h"
#include "joiner/option_warnings.h"
#include "joiner/usage.h"
#include "joiner/value_lists.h"
#include "joiner/value_syntax.h"

namespace vornel::joiner {

namespace {

// How an argument is compared with a spelling of the table.
enum class Match {
  exact,   // the whole argument equals the spelling
  prefix,  // the spelling, or the spelling followed by anything
  longer,  // the spelling followed by at least one more character
};

// Whether the option consumes the next argument.
enum class Takes {
  nothing,
  value,     // always the next argument, whatever it looks like
  optional,  // the next argument when there is one and it does not begin with '-'
};

using Reader = Verdict (*)(OptionContext&);

// One row of kOptions: how an argument is matched, what it consumes, whether that value may begin
// with '-', and the reader that then sees the filled OptionContext.
struct OptionSpec {
  std::string_view spelling;
  Match match;
  Takes takes;
  bool value_no_dash;  // a value beginning with '-' makes the option improper
  Reader read;
};

// Accepts and sets nothing. Any value the entry consumed has still passed read_one's length, dash
// and number-field checks.
Verdict skip(OptionContext&) { return Verdict::accept(); }

// Options that set one field to a fixed value.
template <auto Field, auto Value>
Verdict set(OptionContext& ctx) {
  using FieldType = std::remove_reference_t<decltype(ctx.cfg.*Field)>;
  // The cast lets a table constant such as -2 or 3 be written into a field of whatever integer
  // type it has, e.g. set<&RunConfig::label_pos_mode, -2> for -NL.
  ctx.cfg.*Field = static_cast<FieldType>(Value);
  return Verdict::accept();
}

// ---- attributes, angle, output kinds -------------------------------------

Verdict read_AS(OptionContext& ctx) {
  // -AS clears ft_entnum, which -AU sets, so whichever of the two comes later on the command line
  // decides it.
  ctx.cfg.keep_attr = 0;
  ctx.cfg.ft_entnum = 0;
  return Verdict::accept();
}

Verdict read_AU(OptionContext& ctx) {
  // The entity number comes from the environment variable QBT_ft_entnum, not from the command
  // line; -AU consumes no value.
  ctx.cfg.ft_entnum = to_int16(ctx.env.number("QBT_ft_entnum"));
  return Verdict::accept();
}

Verdict read_AR(OptionContext& ctx) {
  ctx.cfg.remove_attr = c_atoi(ctx.value);
  return Verdict::accept();
}

Verdict read_a(OptionContext& ctx) {
  ctx.cfg.angShift = c_atof(ctx.value);
  return Verdict::accept();
}

Verdict read_o(OptionContext& ctx) {
  // Besides out_type -1, -o writes the same label_pos_mode as -NL. -b (2), -c (0) and -Shape (-2)
  // write out_type too, so the last of them given wins.
  ctx.cfg.out_type = -1;
  ctx.cfg.label_pos_mode = -2;
  return Verdict::accept();
}

Verdict read_Shape(OptionContext& ctx) {
  ctx.cfg.out_type = -2;
  print(ctx.out, "\nWill output closed loops as shapes(type 6) elements\n");
  return Verdict::accept();
}

Verdict read_p(OptionContext& ctx) {
  ctx.cfg.rainbow = 1;
  print(ctx.out, "\nWill output rainbow colors");
  return Verdict::accept();
}

Verdict read_V(OptionContext& ctx) {
  ctx.cfg.max_out_verts = to_int16(c_atoi(ctx.value));
  return Verdict::accept();
}

// ---- slope breaks ----------------------------------------------------------

Verdict read_BC(OptionContext& ctx) {
  // -BC sets brk_color and then reads its value exactly as -B does.
  ctx.cfg.brk_color = 1;
  return read_break_interval(ctx);
}

// ---- flags -----------------------------------------------------------------

Verdict read_D(OptionContext& ctx) {
  const SplitList list(ctx.value);  // a third field is accepted and unused
  ctx.cfg.dangle_opt = 1;
  // Field 1 is the flag level. The warning names the level actually stored, e.g. -D 70,2 gives '-D
  // 70,2: flag level "70" is not a level 1..63: the dangling-end circles go on level N', where N
  // is what level_or returned.
  ctx.cfg.d_level_out = level_or(list.integer(1), 0);
  if (!is_level(list.integer(1))) warn_flag_level(ctx, list.field(1), ctx.cfg.d_level_out, "dangling-end circles");
  ctx.cfg.dangle_size = positive_or(list.real(2), 1.0);
  // The chosen values are echoed only while diagnostics are on (-d or -Q); the same holds for the
  // other flag readers below.
  if (diag) {
    print(ctx.out, "\n-D (identify dangling output) Option Selected\nwith d_level_out=%d and dangle_size=%.4f",
          ctx.cfg.d_level_out, ctx.cfg.dangle_size);
  }
  return Verdict::accept();
}

Verdict read_J(OptionContext& ctx) {
  const SplitList list(ctx.value);
  // Besides setting the flag, -J sets no_out_opt and clears delete_orig as -NO does. An earlier
  // -delete is thereby undone, while a later one sets delete_orig back to 1.
  ctx.cfg.join_flag = 1;
  ctx.cfg.no_out_opt = 1;
  ctx.cfg.delete_orig = 0;
  ctx.cfg.join_flag_level = level_or(list.integer(1), kTopLevel);
  if (!is_level(list.integer(1))) warn_flag_level(ctx, list.field(1), ctx.cfg.join_flag_level, "join-point flags");
  ctx.cfg.join_flag_size = positive_or(list.real(2), 1.0);
  if (diag) {
    print(ctx.out, "\n-J (flag possible joins) Option Selected\nwith join_flag_level=%d and join_flag_size=%.4f",
          ctx.cfg.join_flag_level, ctx.cfg.join_flag_size);
  }
  return Verdict::accept();
}

Verdict read_M(OptionContext& ctx) {
  const SplitList list(ctx.value);
  ctx.cfg.multi_opt = 1;
  ctx.cfg.m_level_out = level_or(list.integer(1), 0);
  if (!is_level(list.integer(1))) warn_flag_level(ctx, list.field(1), ctx.cfg.m_level_out, "multi-join circles");
  // mult_size is a float, so the double from positive_or is narrowed here and widened again for
  // printing.
  ctx.cfg.mult_size = static_cast<float>(positive_or(list.real(2), 1.0));
  if (diag) {
    print(ctx.out, "\n-M (identify multi-joins) Option Selected\nwith m_level_out=%d and mult_size=%.4f",
          ctx.cfg.m_level_out, static_cast<double>(ctx.cfg.mult_size));
  }
  return Verdict::accept();
}

Verdict read_O(OptionContext& ctx) {
  ctx.cfg.over_opt = 1;
  // A negative distance is stored as 0. -OA reaches this same reader and so sets the same two
  // fields.
  ctx.cfg.over_dist = std::max(c_atof(ctx.value), 0.0);
  if (diag) {
    print(ctx.out, "\n-O (delete overshoots) Option Selected\nwith over_dist=%.4f", ctx.cfg.over_dist);
  }
  return Verdict::accept();
}

Verdict read_OF(OptionContext& ctx) {
  const SplitList list(ctx.value);
  RunConfig& cfg = ctx.cfg;
  cfg.over_flag = 1;
  // In -OF the distance is field 1 and the level field 2, unlike -D, -J, -M and -Pfdups, which
  // take the level first.
  cfg.over_dist = positive_or(list.real(1), 1.0);
  const int level = list.integer(2);
  // Only levels 2 through kTopLevel are kept; anything else, level 1 included, becomes kTopLevel.
  cfg.o_level_out = level >= 2 && level <= kTopLevel ? static_cast<std::int16_t>(level) : std::int16_t{kTopLevel};
  // The warning compares the stored level with the given one instead of calling is_level, so it
  // also fires for level 1: -OF 5,1 warns that the overshoot ellipses go on level kTopLevel.
  if (cfg.o_level_out != level) warn_flag_level(ctx, list.field(2), cfg.o_level_out, "overshoot ellipses");
  cfg.over_size = positive_or(list.real(3), 1.0);
  if (diag) {
    print(ctx.out, "\n-OF (flag overshoots) Option Selected\nwith over_dist=%.4f o_level_out=%d over_size=%.4f",
          cfg.over_dist, cfg.o_level_out, cfg.over_size);
  }
  return Verdict::accept();
}

Verdict read_Pfdups(OptionContext& ctx) {
  const SplitList list(ctx.value);
  ctx.cfg.dup_flag = 1;
  ctx.cfg.dup_flag_level = level_or(list.integer(1), kTopLevel);
  if (!is_level(list.integer(1))) warn_flag_level(ctx, list.field(1), ctx.cfg.dup_flag_level, "multiple-node flags");
  ctx.cfg.dup_flag_size = static_cast<float>(positive_or(list.real(2), 1.0));
  if (diag) {
    print(ctx.out, "\n-Pfdups (flag multiple nodes) Option Selected\nwith dup_flag_level=%d and dup_flag_size=%.4f",
          ctx.cfg.dup_flag_level, static_cast<double>(ctx.cfg.dup_flag_size));
  }
  return Verdict::accept();
}

Verdict read_Z(OptionContext& ctx) {
  const int level = c_atoi(ctx.value);
  // Level 0 selects zero_opt 2 and is stored as level 0, while any other value selects zero_opt 1.
  // For example, -Z 0 gives zero_opt 2 with zero_level 0, and -Z 99 gives zero_opt 1 with
  // zero_level kTopLevel.
  ctx.cfg.zero_opt = level == 0 ? 2 : 1;
  ctx.cfg.zero_level = level < 0 || level > kTopLevel ? std::int16_t{kTopLevel} : static_cast<std::int16_t>(level);
  if (diag) {
    print(ctx.out, "\n-Z (zero length lines) Option Selected\nwith zero_opt=%d and zero_level=%d", ctx.cfg.zero_opt,
          ctx.cfg.zero_level);
  }
  return Verdict::accept();
}

// ---- joining rules ---------------------------------------------------------

Verdict read_NF(OptionContext& ctx) {
  ctx.cfg.attr_ft_match = 1;
  // Reads the same QBT_ft_entnum variable as -AU, but stores it in attr_ft_ent and turns on
  // attr_ft_match.
  ctx.cfg.attr_ft_ent = to_int16(ctx.env.number("QBT_ft_entnum"));
  return Verdict::accept();
}

Verdict read_NO(OptionContext& ctx) {
  ctx.cfg.no_out_opt = 1;
  ctx.cfg.delete_orig = 0;
  return Verdict::accept();
}

Verdict read_g(OptionContext& ctx) {
  ctx.cfg.gg_match = 0;
  // Reached through the '-g' prefix entry, so any -g spelling not taken by -gdb lands here. A
  // third character '0', as in -g0, also sets gg_zero; any other suffix is accepted and ignored.
  if (ctx.option.size() > 2 && ctx.option[2] == '0') ctx.cfg.gg_zero = 1;
  return Verdict::accept();
}

Verdict read_z(OptionContext& ctx) {
  ctx.cfg.z_match = 0;
  // Reached through the '-z' prefix entry after -z3, -zc, -zd, -zr and -zu. A third character '0'
  // also sets z_zero, and other suffixes are ignored.
  if (ctx.option.size() > 2 && ctx.option[2] == '0') ctx.cfg.z_zero = 1;
  return Verdict::accept();
}

Verdict read_zc(OptionContext& ctx) {
  // The value's first two digit fields give the interval and the colour. An interval of 0 becomes
  // 20 and a colour above 256 becomes -1, so fields 0 and 300 store 20 and -1.
  const DigitField interval = digit_field(ctx.value, 1);
  const DigitField color = digit_field(ctx.value, 2);
  ctx.cfg.contour_opt = 1;
  ctx.cfg.contour_interval = interval.number == 0 ? std::int16_t{20} : to_int16(interval.number);
  ctx.cfg.contour_color = color.number > 256 ? std::int16_t{-1} : to_int16(color.number);
  if (diag) {
    print(ctx.out, "\n-zc (contour colours) Option Selected\nwith contour_interval=%d and contour_color=%d",
          ctx.cfg.contour_interval, ctx.cfg.contour_color);
  }
  return Verdict::accept();
}

// ---- output switches -------------------------------------------------------

Verdict read_delete(OptionContext& ctx) {
  // Differs from -NO only in setting delete_orig to 1; a later -s, -J or -NO clears it again.
  ctx.cfg.no_out_opt = 1;
  ctx.cfg.delete_orig = 1;
  return Verdict::accept();
}

Verdict read_m(OptionContext& ctx) {
  ctx.cfg.label_limit_opt = 1;
  ctx.cfg.label_limit = to_int16(c_atoi(ctx.value));
  return Verdict::accept();
}

// -d and -Q: diagnostics on, from record index n when n is given.
Verdict read_d(OptionContext& ctx) {
  diag = 1;
  // Without a value diag_from is 0. A value is taken only when the next argument does not begin
  // with '-', so in '-d -F x' the -F is read as its own option.
  ctx.cfg.diag_from = ctx.has_value ? to_int16(c_atoi(ctx.value)) : std::int16_t{0};
  print(ctx.out, "\nTaskname=%s\ndiag_from=%d", ctx.cfg.taskname.c_str(), ctx.cfg.diag_from);
  return Verdict::accept();
}

Verdict read_h(OptionContext& ctx) {
  print_usage(ctx.out);
  // A stop verdict: read_options returns kExitUsage without the improper-flag message and, since
  // no refusal is set, without a line on err.
  return Verdict::stop(kExitUsage);
}

Verdict read_R(OptionContext& ctx) {
  print(ctx.out, "\n\n -R flag not supported in this version.\n Compress file after running vornel.\n");
  // Improper although the spelling is known. read_options then prints the improper-flag message
  // and usage and, since there is no refusal and the value is empty, the generic err line naming
  // -R with the value ''.
  return Verdict::improper();
}

// ---- stroking and weeding --------------------------------------------------

template <auto Flag, auto Tolerance>
Verdict read_stroke(OptionContext& ctx) {
  ctx.cfg.*Flag = 1;
  // Without a value the tolerance field keeps whatever it held; only the flag is forced to 1.
  if (ctx.has_value) ctx.cfg.*Tolerance = c_atof(ctx.value);
  return Verdict::accept();
}

Verdict read_W(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  // Fields 1 to 3 are distance, length and angle. A negative angle also takes field 4 as the level
  // and field 5 as the size of the zinger circles, and prints them even with diagnostics off, as
  // in -W 1,2,-30,10,2.
  cfg.weed_mode = 4;
  cfg.w_dist = static_cast<float>(list.real(1));
  cfg.w_length = static_cast<float>(list.real(2));
  cfg.w_angle = static_cast<float>(list.real(3));
  if (cfg.w_angle < 0) {
    cfg.a_level = level_or(list.integer(4), kTopLevel);
    if (!is_level(list.integer(4))) warn_flag_level(ctx, list.field(4), cfg.a_level, "zinger circles");
    cfg.flgSize = positive_or(list.real(5), 1.0);
    print(ctx.out, "\nw_dist=%f\nw_length=%f\nw_angle=%f", static_cast<double>(cfg.w_dist),
          static_cast<double>(cfg.w_length), static_cast<double>(cfg.w_angle));
    print(ctx.out, "\na_level=%d\nflgSize=%.1f\n", cfg.a_level, cfg.flgSize);
  }
  return Verdict::accept();
}

Verdict read_WM(OptionContext& ctx) {
  // Fixed weeding values with no value consumed; a later -W replaces all four fields, and a later
  // -WR replaces weed_mode.
  ctx.cfg.weed_mode = 4;
  ctx.cfg.w_dist = 0;
  ctx.cfg.w_length = 0;
  ctx.cfg.w_angle = 45;
  return Verdict::accept();
}

Verdict read_WR(OptionContext& ctx) {
  ctx.cfg.weed_mode = 1;
  ctx.cfg.ras_pixel = c_atoi(ctx.value);
  return Verdict::accept();
}

// ---- the extractor's selection, run checks ---------------------------------

// -ll and the other spellings that the extractor reads as a level list; the
// joiner checks its flag levels against the list (option_warnings.h).
Verdict read_input_levels(OptionContext& ctx) {
  // The '-l' entry matches every longer spelling. These four are accepted without being recorded,
  // so only the other spellings, such as -ll, set the level list, and the last of them given wins.
  for (std::string_view other : {"-lc", "-lo", "-ls", "-lw"}) {
    if (ctx.option == other) return Verdict::accept();
  }
  ctx.state.input_levels = std::string(ctx.value);
  ctx.state.input_levels_option = std::string(ctx.option);
  return Verdict::accept();
}

Verdict read_strict(OptionContext& ctx) {
  ctx.state.strict = true;
  return Verdict::accept();
}

// ---- files -----------------------------------------------------------------

Verdict read_F(OptionContext& ctx) {
  // When the name does not fit, put leaves its reason in ctx.refusal, and read_options prints that
  // reason instead of its generic line.
  return ctx.put(ctx.cfg.dgnname, ctx.value, "design file name") ? Verdict::accept() : Verdict::improper();
}

// -U: an element list run; the design file comes from the driver.
Verdict read_U(OptionContext& ctx) {
  ctx.state.list_run = true;
  // The design file name is taken from QBT_dgnname; the value that -U consumes is not read here.
  const std::string name = ctx.env.text("QBT_dgnname");
  // An empty name stops the run with kExitMissingEnvironment after print_missing_environment's
  // message, writing no line on err.
  if (name.empty()) {
    print_missing_environment(ctx.out, "QBT_dgnname");
    return Verdict::stop(kExitMissingEnvironment);
  }
  // A name beginning with '-' is refused through read_options' generic refusal line.
  if (name.front() == '-') return Verdict::improper();
  return ctx.put(ctx.cfg.dgnname, name, "QBT_dgnname") ? Verdict::accept() : Verdict::improper();
}

// ---- shapes ------------------------------------------------------------------

Verdict read_SH(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  const int type = list.integer(1);
  // Only centroid types 3, 7 and 17 are taken. Any other type stops the run with
  // kExitOptionConflict, with its message on standard output and nothing on err.
  if (type != 3 && type != 7 && type != 17) {
    print(ctx.out, "\nInvalid centroid type %d specified - must be 3,7, or 17\n\nprocess exiting\n", type);
    return Verdict::stop(kExitOptionConflict);
  }
  const int level = list.integer(2);
  cfg.shape_centroid = 1;
  cfg.centroid_type = static_cast<std::int16_t>(type);
  // Negative levels and levels above kTopLevel are stored as kTopLevel.
  cfg.centroid_level = level < 0 || level > kTopLevel ? std::int16_t{kTopLevel} : static_cast<std::int16_t>(level);
  // Types 7 and 17 also read the text parameter from field 4 and one size from field 5, which is
  // copied into every entry of centroid_text_size; field 3 is only echoed.
  if (type != 3) {
    cfg.centroid_text_param = to_int16(list.integer(4));
    cfg.centroid_text_size.fill(list.integer(5));
    if (diag) print(ctx.out, "\n-SH text node value a=%d", list.integer(3));
  }
  // Runs for type 3 as well, after all the fields above are set.
  preset_centroid_text(cfg);
  if (diag) {
    print(ctx.out, "\n-SH (shape centroids) Option Selected\nwith centroid_type=%d centroid_level=%d",
          cfg.centroid_type, cfg.centroid_level);
  }
  return Verdict::accept();
}

// ---- the table -------------------------------------------------------------
// The first entry that matches wins, so longer spellings come before the
// prefixes that would also take them.

constexpr Takes kNone = Takes::nothing;
constexpr Takes kValue = Takes::value;
constexpr Takes kOptional = Takes::optional;
// Marks entries whose value may not begin with '-'; read_one checks this after consuming the
// value.
constexpr bool kNoDash = true;

// Order examples: '-F' exact precedes '-F' longer, so a bare -F takes a file name while -Fxyz is
// skipped. -NA, -NF, -NL, -NO and -NV precede the '-N' prefix, so any other -N spelling sets
// no_join. -gdb precedes '-g', and -z3, -zc, -zd, -zr and -zu precede '-z'.
constexpr std::array kOptions = std::to_array<OptionSpec>({
    {"-AS", Match::exact, kNone, false, read_AS},
    {"-AU", Match::exact, kNone, false, read_AU},
    {"-AR", Match::exact, kValue, false, read_AR},
    {"-a", Match::exact, kValue, false, read_a},
    {"-B", Match::exact, kValue, false, read_break_interval},
    {"-BC", Match::exact, kValue, false, read_BC},
    {"-BD", Match::exact, kValue, false, read_BD},
    {"-b", Match::exact, kNone, false, set<&RunConfig::out_type, 2>},
    {"-C", Match::exact, kNone, false, set<&RunConfig::complex_out, 1>},
    {"-c", Match::exact, kNone, false, set<&RunConfig::out_type, 0>},
    {"-D", Match::exact, kValue, kNoDash, read_D},
    {"-DB", Match::exact, kValue, false, skip},
    {"-Db", Match::exact, kValue, false, skip},
    {"-d", Match::exact, kOptional, false, read_d},
    {"-Q", Match::exact, kOptional, false, read_d},
    {"-del17", Match::exact, kNone, false, set<&RunConfig::del17, 1>},
    {"-delete", Match::exact, kNone, false, read_delete},
    {"-E", Match::exact, kValue, false, skip},
    {"-etak", Match::exact, kNone, false, set<&RunConfig::etak, 1>},
    {"-e", Match::prefix, kValue, false, read_element_types},
    {"-F", Match::exact, kValue, kNoDash, read_F},
    {"-F", Match::longer, kValue, false, skip},
    {"-feature", Match::exact, kValue, false, skip},
    {"-f", Match::exact, kNone, false, set<&RunConfig::flip_chk, 1>},
    {"-fdangle", Match::exact, kNone, false, set<&RunConfig::dangle_flip, 1>},
    {"-fFrToID", Match::exact, kValue, false, read_fFrToID},
    {"-fDbValue", Match::exact, kValue, false, read_fDbValue},
    {"-gdb", Match::prefix, kValue, false, read_gdb},
    {"-g", Match::prefix, kNone, false, read_g},
    {"-h", Match::exact, kNone, false, read_h},
    {"-I", Match::exact, kValue, kNoDash, skip},
    {"-ID_N2L", Match::exact, kValue, false, read_ID_N2L},
    {"-ID_L2N", Match::exact, kValue, false, read_ID_L2N},
    {"-i", Match::exact, kNone, false, skip},
    {"-k", Match::exact, kNone, false, skip},
    {"-J", Match::exact, kValue, kNoDash, read_J},
    {"-L", Match::exact, kValue, false, read_level_code},
    {"-label", Match::exact, kValue, false, read_label},
    {"-l", Match::longer, kValue, false, read_input_levels},
    {"-M", Match::exact, kValue, false, read_M},
    {"-m", Match::exact, kValue, false, read_m},
    {"-NA", Match::exact, kNone, false, set<&RunConfig::attr_all_match, 1>},
    {"-NF", Match::exact, kNone, false, read_NF},
    {"-NL", Match::exact, kNone, false, set<&RunConfig::label_pos_mode, -2>},
    {"-NO", Match::exact, kNone, false, read_NO},
    {"-NV", Match::exact, kValue, false, read_NV},
    {"-N", Match::prefix, kNone, false, set<&RunConfig::no_join, 1>},
    {"-O", Match::exact, kValue, false, read_O},
    {"-OA", Match::exact, kValue, false, read_O},
    {"-OF", Match::exact, kValue, kNoDash, read_OF},
    {"-o", Match::exact, kNone, false, read_o},
    {"-Pfdups", Match::exact, kValue, kNoDash, read_Pfdups},
    {"-PN", Match::exact, kValue, false, read_PN},
    {"-PNU", Match::exact, kValue, false, read_PN},
    {"-p", Match::exact, kNone, false, read_p},
    {"-R", Match::exact, kNone, false, read_R},
    {"-S", Match::exact, kValue, false, read_symbology},
    {"-SH", Match::exact, kValue, false, read_SH},
    {"-Shape", Match::exact, kNone, false, read_Shape},
    {"-s", Match::exact, kNone, false, set<&RunConfig::delete_orig, 0>},
    {"-sa", Match::exact, kOptional, false, read_stroke<&RunConfig::stroke_arcs, &RunConfig::stra_tol>},
    {"-sb", Match::exact, kOptional, false, read_stroke<&RunConfig::stroke_bsplines, &RunConfig::strb_tol>},
    {"-sc", Match::exact, kOptional, false, read_stroke<&RunConfig::stroke_curves, &RunConfig::strc_tol>},
    {"-schema", Match::exact, kValue, false, skip},
    {"-strict", Match::exact, kNone, false, read_strict},
    {"-U", Match::exact, kValue, false, read_U},
    {"-u", Match::exact, kValue, false, skip},
    {"-v", Match::exact, kValue, false, skip},
    {"-V", Match::exact, kValue, false, read_V},
    {"-W", Match::exact, kValue, false, read_W},
    {"-W3", Match::exact, kNone, false, set<&RunConfig::planar_3d_guard, 0>},
    {"-WM", Match::exact, kNone, false, read_WM},
    {"-WR", Match::exact, kValue, kNoDash, read_WR},
    {"-WZ", Match::exact, kNone, false, set<&RunConfig::weed_mode, 3>},
    {"-XY", Match::exact, kValue, false, read_XY},
    {"-Z", Match::exact, kValue, kNoDash, read_Z},
    {"-z3", Match::exact, kNone, false, set<&RunConfig::z_three, 1>},
    {"-zc", Match::exact, kValue, kNoDash, read_zc},
    {"-zd", Match::exact, kNone, false, set<&RunConfig::flip_chk, -3>},
    {"-zr", Match::exact, kNone, false, set<&RunConfig::flip_chk, -1>},
    {"-zu", Match::exact, kNone, false, set<&RunConfig::flip_chk, -2>},
    {"-z", Match::prefix, kNone, false, read_z},
});

// 'longer' differs from 'prefix' only in refusing the bare spelling, so a lone '-l' matches no
// entry and is refused as no option.
bool matches(const OptionSpec& spec, std::string_view arg) {
  switch (spec.match) {
    case Match::exact:
      return arg == spec.spelling;
    case Match::prefix:
      return arg.starts_with(spec.spelling);
    case Match::longer:
      return arg.size() > spec.spelling.size() && arg.starts_with(spec.spelling);
  }
  return false;
}

// Scans in table order and returns the first match, or nullptr when no entry matches.
const OptionSpec* find_option(std::string_view arg) {
  for (const OptionSpec& spec : kOptions) {
    if (matches(spec, arg)) return &spec;
  }
  return nullptr;
}

// Reads one option whose spec was found; `next` is the index of the argument
// after it and moves past whatever value the option consumes.
Verdict read_one(const OptionSpec& spec, OptionContext& ctx, std::span<const std::string_view> args, std::size_t& next,
                 std::string& refusal) {
  // A Takes::value entry consumes the next argument even when it begins with '-'. At the end of
  // the line the option is refused with a reason of its own.
  if (spec.takes == Takes::value) {
    if (next >= args.size()) {
      print(ctx.out, "\n%.*s needs a value", static_cast<int>(ctx.option.size()), ctx.option.data());
      refusal = std::string(ctx.option) + " needs a value";
      return Verdict::improper();
    }
    ctx.value = args[next++];
    ctx.has_value = true;
  } else if (spec.takes == Takes::optional && next < args.size() && !args[next].starts_with('-')) {
    ctx.value = args[next++];
    ctx.has_value = true;
  }
  // A value of kArgumentBytes or more bytes would not fit the argument buffer and is refused.
  if (ctx.value.size() >= kArgumentBytes) {
    refusal = std::string(ctx.option) + ": the value is too long (at most " + std::to_string(kArgumentBytes - 1) +
              " characters)";
    return Verdict::improper();
  }
  // Checked before the number fields and without a reason of its own, so -D -5 is refused with
  // read_options' generic line naming the value.
  if (spec.value_no_dash && ctx.value.starts_with('-')) return Verdict::improper();
  if (ctx.has_value) {
    // Number fields are checked by the table spelling rather than the argument as given, so all
    // spellings caught by one prefix entry are checked alike. A refusal stops before the reader
    // runs; warnings are appended to the ones the readers add.
    NumberFieldCheck numbers = check_number_fields(spec.spelling, ctx.value);
    if (numbers.refusal) {
      refusal = std::move(*numbers.refusal);
      return Verdict::improper();
    }
    for (std::string& warning : numbers.warnings) ctx.state.warnings.push_back(std::move(warning));
  }
  return spec.read(ctx);
}

}  // namespace

std::optional<int> read_options(std::span<const std::string_view> args, const RunEnvironment& env, std::ostream& out,
                                std::ostream& err, RunConfig& cfg, ReadState& state) {
  // args[0] is the program name; assign_cut keeps only what fits in taskname.
  if (!args.empty()) cfg.taskname.assign_cut(args[0]);
  // -Q is looked for before any option is read, so diagnostics print even for the arguments that
  // precede it. A '-Q' that another option consumes as its value counts as well.
  if (std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "-Q") != args.end()) diag = 2;
  if (diag) print(out, "\nTaskname=%s", cfg.taskname.c_str());

  // Reading starts at 1 because index 0 is the program name; read_one moves next past any value it
  // consumes.
  std::size_t next = 1;
  while (next < args.size()) {
    const std::size_t position = next;
    const std::string_view arg = args[next++];
    // What the argument buffer holds: at most 255 characters.
    const std::string_view held = arg.substr(0, std::min(arg.size(), kArgumentBytes - 1));
    const int held_length = static_cast<int>(held.size());
    if (diag) print(out, "\nprocessing argument %d *%.*s*", static_cast<int>(position), held_length, held.data());
    // Any argument not beginning with '-' ends the run with kExitImproperSyntax. A consumed value
    // never reaches this test, because read_one has already stepped over it.
    if (!arg.starts_with('-')) {
      print(out, "\nImproper command syntax - arg %.*s\n", held_length, held.data());
      print_usage(out);
      return kExitImproperSyntax;
    }

    // An argument of kArgumentBytes or more bytes is not looked up, so it is refused as no option,
    // and only its held characters are printed.
    const OptionSpec* spec = arg.size() < kArgumentBytes ? find_option(arg) : nullptr;
    OptionContext ctx{cfg, state, env, out, arg, {}, false, {}};
    std::string refusal;
    const Verdict verdict = spec ? read_one(*spec, ctx, args, next, refusal) : Verdict::improper();
    // Reasons take precedence in this order: the unknown-option line, then read_one's own reason,
    // then the reader's ctx.refusal, then a generic line for an improper verdict that gave none.
    if (!spec) refusal = "'" + std::string(held) + "' is no option of vornel (vornel --help lists them)";
    if (refusal.empty()) refusal = std::move(ctx.refusal);
    if (refusal.empty() && verdict.kind == Verdict::Kind::improper) {
      refusal = std::string(held) + ": the value '" + std::string(ctx.value) +
                "' is not one this option takes (vornel --help describes it)";
    }
    // Only a non-accepted verdict that has a reason writes to err; the stop from -h has none.
    if (verdict.kind != Verdict::Kind::accepted && !refusal.empty()) {
      // Said before the usage text, which follows on standard output.
      out.flush();
      err << "vornel: " << refusal << '\n';
      err.flush();
    }
    if (verdict.kind == Verdict::Kind::improper) {
      print(out, "\nImproper Flag  - argument %.*s\n", held_length, held.data());
      print_usage(out);
      return verdict.status;
    }
    // A stop returns its status; the reader has already printed its message.
    if (verdict.kind == Verdict::Kind::stop) return verdict.status;
  }
  // nullopt means every argument was accepted and the run may go on.
  return std::nullopt;
}

}  // namespace vornel::joiner
