/*
 * Reads the joiner's database-linked options. Each read_* handler splits the option value into
 * numbered fields with SplitList. It then sets flags in cfg and entity numbers from QBT_
 * environment variables, and copies table and column names with ctx.put. It returns
 * Verdict::improper as soon as a name is refused. Every handler loads dbName from QBT_dbName
 * through put_db_name. Most set db_needed outright, while -NV and -gdb set it only for a column
 * other than mslink.
 */
#include "joiner/database_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/level_rules.h"
#include "joiner/value_lists.h"
#include "joiner/value_syntax.h"

namespace vornel::joiner {

namespace {

// Copies QBT_dbName into dbName for the options that use the database.
bool load_db_name(OptionContext& ctx, bool cut_at_blank = false) {
  std::string name = ctx.env.text("QBT_dbName");
  // With cut_at_blank, "mydb extra" becomes "mydb"; with no blank, find gives npos and substr
  // keeps the whole name.
  if (cut_at_blank) name = name.substr(0, name.find(' '));
  return put_db_name(ctx, name);
}

// Shared body of read_ID_N2L and read_ID_L2N: the direction sets either id_n2l or id_l2n, and both
// read the same five names from fields 1 to 5.
Verdict read_id_transfer(OptionContext& ctx, bool nodes_to_lines) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  if (nodes_to_lines) {
    print(ctx.out, "\nWill load node ids to linear from/to ids\n");
    cfg.id_n2l = 1;
  } else {
    print(ctx.out, "\nWill load linear from/to ids to node ids\n");
    cfg.id_l2n = 1;
  }
  cfg.db_needed = 1;
  cfg.lineEnt = to_int16(ctx.env.number("QBT_lineEnt"));
  cfg.nodeEnt = to_int16(ctx.env.number("QBT_nodeEnt"));
  // The || chain stops at the first refused name, so the fields after it are not copied.
  if (!load_db_name(ctx) || !ctx.put(cfg.nodeTable, list.field(1), "node table") ||
      !ctx.put(cfg.IdCol, list.field(2), "node id column") || !ctx.put(cfg.lineTable, list.field(3), "line table") ||
      !ctx.put(cfg.FromIdCol, list.field(4), "from id column") ||
      !ctx.put(cfg.ToIdCol, list.field(5), "to id column")) {
    return Verdict::improper();
  }
  // Text from field 6 on that begins with 'N' marks the ids numeric; an empty rest leaves
  // id_numeric as it was.
  if (list.rest(6).starts_with('N')) cfg.id_numeric = 1;
  return Verdict::accept();
}

}  // namespace

// Returns false when ctx.put refuses the name, after telling the user on standard error how to
// reach a database at a longer path.
bool put_db_name(OptionContext& ctx, std::string_view name) {
  if (ctx.put(ctx.cfg.dbName, name, "QBT_dbName")) return true;
  std::fprintf(stderr,
               "vornel: QBT_dbName names the database in at most %zu characters; for a database at a longer path "
               "run vornel.pl -DB PATH, which gives vornel a short name for it and dgnhost the path\n",
               decltype(ctx.cfg.dbName)::capacity);
  return false;
}

Verdict read_BD(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  cfg.brk_db = 1;
  cfg.db_needed = 1;
  cfg.curbrkTabEnt = to_int16(ctx.env.number("QBT_curbrktabent"));
  cfg.newbrkTabEnt = to_int16(ctx.env.number("QBT_newbrktabent"));
  if (!ctx.put(cfg.curbrkTabName, list.field(1), "current break table")) return Verdict::improper();
  // The new break table and key column (fields 2 and 3) are read only when QBT_newbrktabent is
  // nonzero; otherwise those fields are ignored.
  if (cfg.newbrkTabEnt != 0) {
    if (!ctx.put(cfg.newbrkTabName, list.field(2), "new break table") ||
        !ctx.put(cfg.newbrkColKey, list.field(3), "new break key column")) {
      return Verdict::improper();
    }
  }
  cfg.ft_entnum = to_int16(ctx.env.number("QBT_ft_entnum"));
  // For this option only the part of QBT_dbName before its first blank is used as the database
  // name.
  if (!load_db_name(ctx, /*cut_at_blank=*/true)) return Verdict::improper();
  return Verdict::accept();
}

Verdict read_NV(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  cfg.nv_opt = 1;
  cfg.tableEnt = to_int16(ctx.env.number("QBT_tabent"));
  if (!load_db_name(ctx) || !ctx.put(cfg.colName, list.field(2), "column name")) {
    return Verdict::improper();
  }
  // Comparing on mslink sets nv_mslink instead of db_needed; any other column needs the database.
  if (cfg.colName == "mslink") {
    cfg.nv_mslink = 1;
  } else {
    cfg.db_needed = 1;
  }
  cfg.NVfLev = to_int16(list.integer(3));
  // A nonzero level in field 3 turns on NVfOpt, and field 4 then gives NVfSize through positive_or
  // with 5.0 as the fallback.
  if (cfg.NVfLev != 0) {
    cfg.NVfOpt = 1;
    cfg.NVfSize = positive_or(list.real(4), 5.0);
  }
  if (diag) {
    print(ctx.out, "\n-NV (compare column values) Option Selected\nwith colName=%s NVfLev=%d NVfSize=%.4f",
          cfg.colName.c_str(), cfg.NVfLev, cfg.NVfSize);
  }
  return Verdict::accept();
}

Verdict read_gdb(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  cfg.gg_match = 0;  // as -g; the third character is 'd', so no gg_zero
  cfg.gg_db = 1;
  cfg.ggTabEnt = to_int16(ctx.env.number("QBT_ggent"));
  const std::size_t comma = ctx.value.find(',');
  // Everything after the first comma is the column, so "g,COL" gives "COL"; with no comma the
  // column name is empty.
  const std::string_view column = comma == std::string_view::npos ? std::string_view() : ctx.value.substr(comma + 1);
  if (!load_db_name(ctx) || !ctx.put(cfg.gg_col, column, "graphic group column")) {
    return Verdict::improper();
  }
  if (cfg.gg_col == "mslink") {
    cfg.gg_mslink = 1;
  } else {
    cfg.db_needed = 1;
  }
  return Verdict::accept();
}

Verdict read_fFrToID(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  cfg.flip_ids = 1;
  cfg.db_needed = 1;
  cfg.lineEnt = to_int16(ctx.env.number("QBT_lineEnt"));
  if (!load_db_name(ctx) || !ctx.put(cfg.lineTable, list.field(1), "line table") ||
      !ctx.put(cfg.FromIdCol, list.field(2), "from id column") ||
      !ctx.put(cfg.ToIdCol, list.field(3), "to id column")) {
    return Verdict::improper();
  }
  // Only the order code's first letter is read, so "DESC" may be cut.
  cfg.frto_order.assign_cut(list.field(4));
  // Field 5 and everything after it is read as an integer by c_atoi for the sort column number.
  cfg.SortColumnNumber = to_int16(c_atoi(list.rest(5)));
  return Verdict::accept();
}

Verdict read_fDbValue(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  cfg.flip_dbval = 1;
  cfg.db_needed = 1;
  cfg.lineEnt = to_int16(ctx.env.number("QBT_lineEnt"));
  if (!load_db_name(ctx) || !ctx.put(cfg.lineTable, list.field(1), "line table") ||
      !ctx.put(cfg.DbValCol, list.field(2), "value column")) {
    return Verdict::improper();
  }
  static constexpr std::array<std::string_view, 6> kOperators{"lt", "le", "eq", "ge", "gt", "ne"};
  // Only the first two characters name the operator, so "ltx" matches lt; a shorter field is taken
  // whole and matches none of the two-letter codes.
  const std::string_view op = list.field(3).substr(0, std::min<std::size_t>(2, list.field(3).size()));
  const auto found = std::find(kOperators.begin(), kOperators.end(), op);
  if (found == kOperators.end()) {
    print(ctx.out, "\nInvalid DbValOpt %.*s entered - try lt, le, eq, ge, gt, or ne\n", static_cast<int>(op.size()),
          op.data());
    ctx.refusal = std::string(ctx.option) + ": operator '" + std::string(op) + "' is none of lt, le, eq, ge, gt, ne";
    // An unknown operator stops the run with kExitOptionConflict, and the reason is kept in
    // ctx.refusal for the caller.
    return Verdict::stop(kExitOptionConflict);
  }
  // DbValOpt is the operator's position counted from 1 in kOperators: lt gives 1, ge gives 4, ne
  // gives 6.
  cfg.DbValOpt = static_cast<std::int16_t>(found - kOperators.begin() + 1);
  cfg.DbFlipVal = list.integer(4);
  cfg.db_reset_val = list.integer(5);
  return Verdict::accept();
}

Verdict read_PN(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  // New node rows are numbered from QBT_nodeNextOcc; without it they would
  // take mslink 0, which marks a line, not a node.
  const auto next = ctx.env.get("QBT_nodeNextOcc");
  // A missing QBT_nodeNextOcc stops the run before any cfg field is changed.
  if (!next) {
    print_missing_environment(ctx.out, "QBT_nodeNextOcc");
    return Verdict::stop(kExitMissingEnvironment);
  }
  // -PNU selects node_opt 2; any other option routed here selects 1.
  cfg.node_opt = ctx.option == "-PNU" ? 2 : 1;
  cfg.db_needed = 1;
  cfg.nodeEnt = to_int16(ctx.env.number("QBT_nodeEnt"));
  cfg.linktype.assign_cut(ctx.env.text("QBT_linktype"));  // its first letter counts
  // Called after linktype is stored, so cfg already carries it when set_node_linkage runs.
  set_node_linkage(cfg);
  cfg.nodeNextOcc = c_atoi(*next);
  if (!load_db_name(ctx) || !ctx.put(cfg.nodeTable, list.field(2), "node table") ||
      !ctx.put(cfg.nodeIdCol, list.field(3), "node id column") ||
      !ctx.put(cfg.nodeCntCol, list.field(4), "node count column") ||
      !ctx.put(cfg.nodeXCol, list.field(5), "node X column") ||
      !ctx.put(cfg.nodeYCol, list.field(6), "node Y column")) {
    return Verdict::improper();
  }
  // Field 1 gives the node level, with kTopLevel passed to level_or as the alternative.
  cfg.node_level = level_or(list.integer(1), kTopLevel);
  cfg.text_sym.class_word = 0;
  cfg.text_sym.spare = 0;
  cfg.text_sym.style = 0;
  print(ctx.out, "\nWill place nodes on level %d and insert records/data into %s\n", cfg.node_level,
        cfg.nodeTable.c_str());
  return Verdict::accept();
}

Verdict read_XY(OptionContext& ctx) {
  RunConfig& cfg = ctx.cfg;
  const SplitList list(ctx.value);
  // The names sit in fields 1, 2, 4, 6 to 8 and 10 to 12, and fields 3, 5 and 9 hold option
  // numbers between them.
  cfg.lin_par_opt = 1;
  cfg.db_needed = 1;
  cfg.linEnt = to_int16(ctx.env.number("QBT_linent"));
  if (!load_db_name(ctx) || !ctx.put(cfg.linTable, list.field(1), "linear table") ||
      !ctx.put(cfg.slopeCol, list.field(2), "slope column") ||
      !ctx.put(cfg.distCol, list.field(4), "distance column") ||
      !ctx.put(cfg.fromXCol, list.field(6), "from X column") ||
      !ctx.put(cfg.fromYCol, list.field(7), "from Y column") ||
      !ctx.put(cfg.highZCol, list.field(8), "high Z column") || !ctx.put(cfg.toXCol, list.field(10), "to X column") ||
      !ctx.put(cfg.toYCol, list.field(11), "to Y column") || !ctx.put(cfg.lowZCol, list.field(12), "low Z column")) {
    return Verdict::improper();
  }
  const int slope_opt = list.integer(3);
  cfg.slope_opt = to_int16(slope_opt);
  // dist_opt is 1 only when field 5 is exactly 1, otherwise 2; highZ_opt is 1 only when field 9 is
  // 1, otherwise 0.
  cfg.dist_opt = list.integer(5) == 1 ? 1 : 2;
  cfg.highZ_opt = list.integer(9) == 1 ? 1 : 0;
  // The slope option is checked only when a slope column is named; with an empty slopeCol any
  // value passes, even 7.
  if (!cfg.slopeCol.empty() && (slope_opt < 1 || slope_opt > 4)) {
    print(ctx.out, "\nInvalid slope option:%d\n", slope_opt);
    return Verdict::stop(kExitSlopeOption);
  }
  return Verdict::accept();
}

// Pass true to load node ids into the line from/to ids, false for the reverse direction.
Verdict read_ID_N2L(OptionContext& ctx) { return read_id_transfer(ctx, true); }
Verdict read_ID_L2N(OptionContext& ctx) { return read_id_transfer(ctx, false); }

}  // namespace vornel::joiner
