/*
 * Checks and completes the run configuration once every option has been read. derive_settings
 * first takes ppid, dimension and vertex limit from the environment, then settles flags that
 * depend on each other and clamps the output vertex count. It then runs the combination checks in
 * a fixed order; the first to fail prints its message and returns its exit status. The
 * break-interval check may append one open-ended interval before it checks that limits do not
 * overlap. derive_codes runs last and turns out_level and sym_mode into the codes the processing
 * stages read.
 */
#include "joiner/derived_settings.h"

#include <algorithm>
#include <string>

#include "joiner/buffer_limits.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/usage.h"
#include "joiner/value_lists.h"

namespace vornel::joiner {

namespace {

// ppid, dimen, maxverts and ptsname from the driver's run variables.
std::optional<int> read_run_identity(RunConfig& cfg, const RunEnvironment& env, std::ostream& out) {
  // All three variables are checked before any is read, so a missing one stops the run with cfg
  // untouched.
  for (const char* name : {"QBT_segpid", "QBT_segdim", "QBT_maxverts"}) {
    if (!env.has(name)) {
      print_missing_environment(out, name);
      return kExitMissingEnvironment;
    }
  }
  cfg.ppid.assign_cut(env.text("QBT_segpid"));
  cfg.dimen = to_int16(env.number("QBT_segdim"));
  cfg.maxverts = env.number("QBT_maxverts");
  cfg.ptsname.assign_cut(std::string("sorted.") + cfg.ppid.c_str());  // at most 12 characters
  if (diag == 1) {
    print(out, "\nppid=%s, dimen=%d, maxverts=%ld", cfg.ppid.c_str(), cfg.dimen, static_cast<long>(cfg.maxverts));
  }
  return std::nullopt;
}

void clamp_output_vertices(RunConfig& cfg) {
  // Zero leaves the limit unset, and out_type and stroke_curves are not looked at.
  if (cfg.max_out_verts == 0) return;
  // A nonzero out_type allows 2 to 101 vertices; type 0 allows 3 to 97 and turns curve stroking
  // off. For example, 150 becomes 101 with out_type 1 and 97 with out_type 0, and 1 becomes 2 or
  // 3.
  if (cfg.out_type != 0) {
    cfg.max_out_verts = std::clamp<std::int16_t>(cfg.max_out_verts, 2, 101);
  } else {
    cfg.stroke_curves = 0;
    cfg.max_out_verts = std::clamp<std::int16_t>(cfg.max_out_verts, 3, 97);
  }
}

// Level and save, id direction, flips.
std::optional<int> check_output_and_flips(const RunConfig& cfg, std::ostream& out) {
  // An out_level below 1 writes joined linework to the original level. That conflicts with keeping
  // the originals there (delete_orig 0) unless nothing is output at all (no_out_opt).
  if (cfg.out_level < 1 && cfg.delete_orig == 0 && cfg.no_out_opt == 0) {
    print(out,
          "\n \nImproper combination of flags:\nCannot output joined linework to original level "
          "(No [ -L outlevel ] option) AND\n save [ -s option ] the original data on the same level\n");
    return kExitOptionConflict;
  }
  if (cfg.id_n2l && cfg.id_l2n) {
    print(out,
          "\n\n\aSorry - you can't have it both ways and load node ids to linear ids and visa versa "
          "during the same run");
    return kExitIdsBothWays;
  }
  // Each flip flag counts once whatever its nonzero value, so any two of the three set together
  // stop the run.
  const int flips = (cfg.flip_chk != 0) + (cfg.flip_ids != 0) + (cfg.flip_dbval != 0);
  if (flips >= 2) {
    print(out, "\nCannot perform multiple flip options (-f...) at same time\n\nvornel exiting");
    return kExitOptionConflict;
  }
  return std::nullopt;
}

std::optional<int> settle_break_intervals(RunConfig& cfg, const ReadState& state, std::ostream& out) {
  // With no intervals there is nothing to check, and brk_color and rainbow stay as they are.
  if (cfg.brk_count <= 0) return std::nullopt;
  if (cfg.brk_color) cfg.rainbow = 0;
  if (cfg.dimen == 2) {
    print(out, "\n \nImproper combination of options:\nCannot break linework by slope in 2-d file");
    return kExitOptionConflict;
  }
  // Intervals are numbered by the user; a number skipped below the highest one
  // would leave an interval of zeros in the middle of the table.
  for (int n = 1; n <= cfg.brk_count; ++n) {
    if (!state.intervals_given.test(static_cast<std::size_t>(n))) {
      print(out, "\nSlope break interval %d was not specified - intervals 1 to %d are needed\n", n, cfg.brk_count);
      return kExitBreakLimits;
    }
  }
  // When the top interval's brk_max_pct is below 10000 and the table has room, an open-ended
  // interval is appended above it. For example, with 2 intervals whose second tops at 50, interval
  // 3 covers 50 to 999999, gets twice interval 2's limit and its minimum length, and brk_count
  // becomes 3.
  const int last = cfg.brk_count;
  if (cfg.brk_max_pct[last] < 10000.0F && cfg.brk_count < kMaxBreakIntervals) {
    const int added = last + 1;
    cfg.brk_min_pct[added] = cfg.brk_max_pct[last];
    cfg.brk_max_pct[added] = 999999.0F;
    cfg.brk_limit[added] = 2 * cfg.brk_limit[last];
    cfg.brk_min_len[added] = cfg.brk_min_len[last];
    cfg.brk_count = static_cast<std::int16_t>(added);
  }
  print(out, "\nBreak Lines Option Selected - %d intervals input", cfg.brk_count);
  for (int n = 1; n <= cfg.brk_count; ++n) {
    if (diag) {
      print(out, "\n [%d] %.2f,%.2f,%.2f,%.2f   %d", n - 1, static_cast<double>(cfg.brk_min_pct[n]),
            static_cast<double>(cfg.brk_max_pct[n]), static_cast<double>(cfg.brk_limit[n]), cfg.brk_min_len[n],
            cfg.brk_count);
    }
    // An interval's lower bound may equal the previous upper bound but not fall below it.
    if (n > 1 && cfg.brk_min_pct[n] < cfg.brk_max_pct[n - 1]) {
      print(out,
            "\nInconsistent limits for intervals %d and %d\nNext lower limit %.2f is less than prior "
            "upper limit %.2f",
            n - 1, n - 2, static_cast<double>(cfg.brk_min_pct[n]), static_cast<double>(cfg.brk_max_pct[n - 1]));
      return kExitBreakLimits;
    }
  }
  return std::nullopt;
}

void announce_output_choice(const RunConfig& cfg, std::ostream& out) {
  if (cfg.delete_orig && cfg.no_out_opt) print(out, "\n\aDELETE OPTION HAS BEEN SELECTED !\n");
  if (cfg.label_opt) print(out, "\n\aLabel option has been selected !\n");
  if (!cfg.delete_orig && !cfg.label_opt && cfg.no_out_opt) {
    print(out, "\n\aNO OUTPUT OPTION HAS BEEN SELECTED !\n");
  }
}

}  // namespace

void derive_codes(RunConfig& cfg) {
  // For example, out_level 0 gives 1, -1 gives 2 and -2 gives 3, while a positive level is
  // explicit and gives 0. A sym_mode of -2 likewise gives code 2.
  cfg.out_level_mode = cfg.out_level < 1 ? to_int16(1 - cfg.out_level) : std::int16_t{0};
  for (std::size_t attr = 0; attr < cfg.sym_mode.size(); ++attr) {
    const std::int16_t mode = cfg.sym_mode[attr];
    cfg.sym_code[attr] = mode < 1 ? to_int16(-mode) : std::int16_t{0};
  }
}

std::optional<int> derive_settings(RunConfig& cfg, const ReadState& state, const RunEnvironment& env,
                                   std::ostream& out) {
  // The environment is read first because later steps use dimen, in the 2-d break check, and the
  // banner follows only a successful read.
  if (auto stop = read_run_identity(cfg, env, out)) return stop;

  // join_flag forces no output and keeps the originals before the checks below see those flags, so
  // the level-and-save conflict cannot stop a join run.
  if (cfg.join_flag) {
    cfg.no_out_opt = 1;
    cfg.delete_orig = 0;
  }
  clamp_output_vertices(cfg);

  // first_pass is 1 when any dangle or overlap option is set, else 2. over_opt then clears
  // over_flag only after over_flag has counted toward first_pass.
  cfg.first_pass = cfg.dangle_opt || cfg.dangle_flip || cfg.over_opt || cfg.over_flag ? 1 : 2;
  if (cfg.over_opt) cfg.over_flag = 0;

  if (cfg.complex_out) {
    cfg.maxpts_c = cfg.out_type != 0 ? 9999 : 9603;
    if (diag) print(out, "\nMAXPTS=%d maxpts_c=%d\n", kChainCapacity, cfg.maxpts_c);
  }

  print_running_banner(out);
  if (auto stop = check_output_and_flips(cfg, out)) return stop;
  if (auto stop = settle_break_intervals(cfg, state, out)) return stop;

  // brk_count is read after interval settlement, which only adds an interval when some were given.
  if (cfg.brk_count == 0 && cfg.curbrkTabEnt != 0) {
    print(out, "\nInvalid use of -BD and -B options - no -B intervals specified\n");
    return kExitBreakTableWithoutIntervals;
  }
  if (cfg.lin_par_opt) print(out, "\nWill load linear parameters to the database\n");
  if (cfg.complex_parts && cfg.delete_orig) {
    print(out,
          "\n \nImproper combination of flags:\nCannot delete complex element parts (types 14)\n"
          " Must use -L flag to output to new level");
    return kExitOptionConflict;
  }
  announce_output_choice(cfg, out);

  // Without kept attributes neither match mode applies. Matching all linkages then overrides the
  // feature-table match and its entity.
  if (!cfg.keep_attr) {
    cfg.attr_ft_match = 0;
    cfg.attr_all_match = 0;
  }
  if (cfg.attr_all_match) {
    cfg.attr_ft_match = 0;
    cfg.attr_ft_ent = 0;
  }
  derive_codes(cfg);
  return std::nullopt;
}

}  // namespace vornel::joiner
