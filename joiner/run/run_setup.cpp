/*
 * Opens the design file through the host, reads its TCB values (graphic group, dimension, global
 * origin, unit factor), converts the option sizes from master units to UORs and, when an option
 * needs the database, attaches it and finds the column numbers the walk reads. set_up_run fixes
 * the order: the read-only refusal comes before the open, the dimension check follows the NDICES
 * read, and convert_sizes runs only once uor_fact is known, since every conversion multiplies by
 * it. DatabaseSetUp fills the column fields of the same SetupValues. Each failure prints a message
 * and throws RunEnd through stop; some close the design or release the host first.
 */
#include "joiner/run/run_setup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "client/database/database.h"
#include "client/session/design_file_problem.h"
#include "client/session/session.h"
#include "format/design_header.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/run/run_end.h"
#include "protocol/database_requests.h"
#include "protocol/read_only_file.h"

namespace vornel::joiner {
namespace {

// The column list is 64 slots of 20 bytes (1280 bytes in all); the same two numbers go to
// db_fldname and find_column, so the library and the lookup step through the buffer alike.
constexpr int kNameWidth = 20;
constexpr int kNameCount = 64;

// Ends the run by throwing RunEnd with the exit status, so the stack unwinds instead of the
// process exiting here.
[[noreturn]] void stop(int status) { throw RunEnd{status}; }

// Reads a TCB value of up to four bytes; returns its low 16 bits as signed.
[[nodiscard]] bool read_tcb_word(const char* name, std::int16_t& value, std::int16_t& status) {
  // Zeroed first, so the bytes the read does not fill stay zero before the mask is applied.
  std::int32_t raw = 0;
  const std::int16_t words = 2;
  status = 0;
  client::rdtcbasc(name, &words, &raw, &status);
  // Only the low 16 bits survive: a raw 0x0001FFFF gives 0xFFFF, which reads as -1 in the signed
  // word.
  value = static_cast<std::int16_t>(raw & 0xFFFF);
  return status == 0;
}

[[nodiscard]] bool read_tcb_double(const char* name, double& value, std::int16_t& status) {
  const std::int16_t words = 4;
  status = 0;
  // Zeroed first, so a failed read leaves 0 rather than the caller's old value.
  value = 0;
  client::rdtcbasc(name, &words, &value, &status);
  return status == 0;
}

// The values that count from the global origin: contour elevations, linear
// parameters, node rows, angle flags, the elevation a "ZEE" label shows and
// the design plane that -z0 flattens onto (without the origin these two
// would depend on unrelated options).
bool needs_global_origin(const RunConfig& cfg) {
  return (cfg.dimen == 3 && cfg.contour_opt) || cfg.lin_par_opt || cfg.node_opt || cfg.w_angle < 0 ||
         (cfg.label_opt && cfg.lab_zee) || (cfg.dimen == 3 && cfg.z_three && cfg.z_zero);
}

// Symbology preset: class, style, weight, colour.
client::Symbology preset(std::int32_t element_class, std::int16_t style, std::int16_t weight, std::int16_t color) {
  client::Symbology s;
  s.element_class = element_class;
  s.style = style;
  s.weight = weight;
  s.color = color;
  return s;
}

// A stroking tolerance asked for in master units goes to UORs; 0 or below
// is handed on for the stroke to choose.
double stroke_tolerance(bool stroked, double tolerance, double uor_fact) {
  // With stroking on, 0.5 master units at uor_fact 1000 gives 500 UORs; -1 passes through
  // unchanged, as does any tolerance when stroking is off.
  return stroked && tolerance > 0 ? tolerance * uor_fact : tolerance;
}

// The database part of the set-up: attaching the server, selecting the
// database and finding the columns the walk reads. A failure prints its
// message, closes what is open and stops the run.
class DatabaseSetUp {
 public:
  // Holds references only, so the configuration, host, stream and values must outlive the object;
  // set_up_run uses it as a temporary.
  DatabaseSetUp(const RunConfig& cfg, HostLink& host, std::ostream& out, SetupValues& values)
      : cfg_(cfg), host_(host), out_(out), v_(values) {}

  // Each step stops the run on failure, so a later step only runs after the earlier ones
  // succeeded.
  void run() {
    attach();
    select_database();
    find_columns();
  }

 private:
  // The column names of one table.
  struct ColumnList {
    // Value-initialised to zeros; list_columns clears it again before each request, so names of an
    // earlier table never linger in the slots.
    std::array<char, kNameWidth * kNameCount> names{};
  };

  // Closes what is open and stops the run.
  [[noreturn]] void fail(int status) {
    // Releases the host before the message and the throw, so nothing stays attached when the run
    // ends.
    host_.release();
    print(out_, "\n\n");
    stop(status);
  }

  // The library's text for a failed request's status, after the message.
  void print_library_text(std::int16_t status) {
    // Flushes first so the message already on out_ comes before the library's own text.
    out_.flush();
    client::prt_error(&status);
  }

  void attach() {
    const std::int16_t status = host_.attach_database();
    if (status != 0) {
      print(out_, "\nError %d in db_server_attach\n", status);
      print_library_text(status);
      fail(kExitDatabaseAttach);
    }
    // The environment is printed only in diagnostic mode; an unset variable prints as an empty
    // string.
    if (!diag) return;
    print(out_, "\n db server attached");
    print_env("\n QBT_dbName=%s", "QBT_dbName");
    print_env("\n MS_SERVER=%s", "MS_SERVER");
    print_env("\n MS_DBEXT=%s", "MS_DBEXT");
    print_env("\n MS_DBASE=%s", "MS_DBASE");
    print_env("\n MS_DGNAPPS=%s", "MS_DGNAPPS");
    print_env("\n MS_LINKTYPE=%s", "MS_LINKTYPE");
  }

  void print_env(const char* format, const char* name) {
    const char* value = std::getenv(name);
    print(out_, format, value != nullptr ? value : "");
  }

  void select_database() {
    std::array<char, 64> request{};
    // The array starts zero-filled, so copying just the name's characters leaves it terminated;
    // the length handed on counts that terminator ("mydb" gives 5).
    std::memcpy(request.data(), cfg_.dbName.c_str(), cfg_.dbName.view().size());
    std::int32_t length = static_cast<std::int32_t>(cfg_.dbName.view().size() + 1);
    const std::int32_t define = 5;
    std::int16_t status = 0;
    client::db_std_request(request.data(), &define, &length, &status);
    if (status != 0) {
      print(out_, "\nError %d in DB-Define connecting to dbname=%s\n", status, cfg_.dbName.c_str());
      print_library_text(status);
      fail(kExitDatabaseDefine);
    }
  }

  // Lists the column names of the table of `entity`; a failure prints
  // `failure` with the status (and, for node and line tables, the table's
  // name) and stops the run.
  void list_columns(std::int16_t entity, ColumnList& list, const char* failure, const char* table_name = nullptr) {
    if (diag) print(out_, "\n Getting column names and data");
    const std::int16_t width = kNameWidth;
    const std::int16_t count = kNameCount;
    std::int16_t status = 0;
    // Cleared before every listing because one ColumnList serves each table in turn.
    list.names.fill('\0');
    client::db_fldname(&entity, &width, &count, list.names.data(), &status);
    if (status == 0) return;
    if (table_name != nullptr)
      print(out_, failure, status, table_name);
    else
      print(out_, failure, status);
    print_library_text(status);
    fail(kExitColumnList);
  }

  // The number of column `wanted`; a missing column stops the run.
  std::int16_t require_column(const ColumnList& list, const char* wanted, bool whole = false,
                              const char* missing = nullptr) {
    // find_column counts from 1 and returns 0 for no match, so 0 is the only failure value here.
    const int found = find_column(list.names.data(), kNameWidth, kNameCount, wanted, whole);
    if (found == 0) {
      if (missing != nullptr)
        print(out_, "%s", missing);
      else
        print(out_, "\n Field name %s not found in table", wanted);
      // fail never returns, so the cast below only sees a found column.
      fail(kExitColumnMissing);
    }
    if (diag) print(out_, "\n table-Field name %s found in table field #%d", wanted, found);
    return static_cast<std::int16_t>(found);
  }

  // Looks a wanted column up unless its name is empty.
  void take_column(const ColumnList& list, const Name& wanted, std::int16_t& column) {
    // An empty name leaves the column at its default 0 and asks nothing of the table.
    if (wanted.empty()) return;
    column = require_column(list, wanted.c_str());
  }

  // Only checks that the column exists; its number is not kept.
  void check_column(const ColumnList& list, const Name& wanted) {
    if (wanted.empty()) return;
    require_column(list, wanted.c_str());
  }

  void find_columns() {
    const RunConfig& cfg = cfg_;
    ColumnList list;
    if (cfg.nv_opt) {
      list_columns(cfg.tableEnt, list, "\nError %d in db_fldname\n");
      take_column(list, cfg.colName, v_.nv_col);
    }
    if (cfg.gg_db) {
      list_columns(cfg.ggTabEnt, list, "\nError %d in gg_fldname\n");
      take_column(list, cfg.gg_col, v_.gg_col_no);
    }
    // Labels taken from the mslink or from the elevation read no label column.
    if (cfg.label_opt && !cfg.lab_mslink && !cfg.lab_zee) {
      list_columns(cfg.labEnt, list, "\nError %d in db_fldname\n");
      take_column(list, cfg.labCol, v_.lab_col_no);
      if (cfg.labCol == "dxf_text") {
        print(out_, "\nLabel values will be read from the database");
        // The three companion columns must match exactly (whole), so a column such as "dxf_angle2"
        // does not stand in for "dxf_angle".
        v_.dxf_angle_col = require_column(list, "dxf_angle", true, "\n Field name dxf_angle not found in table");
        v_.dxf_layer_col = require_column(list, "dxf_layer", true, "\n Field name dxf_layer not found in table");
        v_.dxf_size_col = require_column(list, "dxf_size", true, "\n Field name dxf_size not found in table");
      }
    }
    if (cfg.brk_db) {
      // "NEW" with its terminating zero is four bytes, the length sent below.
      std::array<char, protocol::kActiveReplyBytes> mode{"NEW"};
      std::int32_t mode_length = 4;
      const std::int32_t linkage_mode = 23;
      std::int16_t status = 0;
      client::db_std_request(mode.data(), &linkage_mode, &mode_length, &status);
      // A failure here is only printed; the run goes on.
      if (status != 0) print(out_, "\nError %d in setting linkage mode", status);
      // A table entity of 0 means there is no new-break table to check.
      if (cfg.newbrkTabEnt != 0) {
        list_columns(cfg.newbrkTabEnt, list, "\nError %d in db_fldname\n");
        check_column(list, cfg.newbrkColKey);
      }
    }
    const char* failure_for_table = "\nError %d in db_fldname for table %s\n";
    if (cfg.node_opt) {
      list_columns(cfg.nodeEnt, list, failure_for_table, cfg.nodeTable.c_str());
      for (const Name* wanted : {&cfg.nodeIdCol, &cfg.nodeCntCol, &cfg.nodeXCol, &cfg.nodeYCol})
        check_column(list, *wanted);
    }
    if (cfg.flip_dbval) {
      list_columns(cfg.lineEnt, list, failure_for_table, cfg.lineTable.c_str());
      take_column(list, cfg.DbValCol, v_.dbval_col_no);
    }
    if (cfg.id_n2l || cfg.id_l2n || cfg.flip_ids) {
      // The line table may be listed a second time here when flip_dbval is also set; the listing
      // is simply refreshed.
      list_columns(cfg.lineEnt, list, failure_for_table, cfg.lineTable.c_str());
      take_column(list, cfg.FromIdCol, v_.from_id_col_no);
      take_column(list, cfg.ToIdCol, v_.to_id_col_no);
    }
    if (cfg.id_n2l || cfg.id_l2n) {
      list_columns(cfg.nodeEnt, list, failure_for_table, cfg.nodeTable.c_str());
      take_column(list, cfg.IdCol, v_.node_id_col_no);
    }
    if (cfg.lin_par_opt) {
      list_columns(cfg.linEnt, list, failure_for_table, cfg.linTable.c_str());
      for (const Name* wanted : {&cfg.slopeCol, &cfg.distCol, &cfg.fromXCol, &cfg.fromYCol, &cfg.highZCol, &cfg.toXCol,
                                 &cfg.toYCol, &cfg.lowZCol})
        check_column(list, *wanted);
    }
  }

  const RunConfig& cfg_;
  HostLink& host_;
  std::ostream& out_;
  SetupValues& v_;
};

}  // namespace

// Example: with slots "mslink" and "dxf_angle", wanted "dxf" gives 2 as a prefix match, wanted
// "dxf_angle" with whole also gives 2, and "dxf_size" gives 0; with whole off an empty wanted
// matches the first non-empty slot.
int find_column(const char* names, int width, int count, const char* wanted, bool whole) {
  const std::size_t length = std::strlen(wanted);
  for (int i = 0; i < count; ++i) {
    const char* name = names + static_cast<std::ptrdiff_t>(i) * width;
    // strnlen stops at the slot width, so a name filling all 20 bytes without a terminator is
    // measured as 20.
    const std::size_t name_length = strnlen(name, static_cast<std::size_t>(width));
    // Empty slots are skipped rather than ending the search, so a gap in the list does not hide
    // later names.
    if (name_length == 0) continue;
    if (name_length < length || std::strncmp(name, wanted, length) != 0) continue;
    if (whole && name_length != length) continue;
    return i + 1;
  }
  return 0;
}

void set_flag_presets(SetupValues& v) {
  // Arguments are class, style, weight and colour, in that order.
  v.flag_sym_join = preset(0, 0, 1, 0);
  v.flag_sym_dangle = preset(0, 0, 1, 3);
  v.flag_sym_over = preset(0, 2, 2, 5);
  v.flag_sym_multi = preset(0, 0, 2, 4);
  v.flag_sym_style = preset(0, 1, 0, 0);
  v.flag_sym_weight = preset(0, 0, 2, 0);
  v.flag_sym_color = preset(0, 0, 0, 2);
  v.flag_sym_class = preset(0, 0, 0, 0);
}

void convert_sizes(const RunConfig& cfg, SetupValues& v, std::ostream& out) {
  const double f = v.uor_fact;
  // The integer casts truncate: ras_pixel 5 at uor_fact 1000 gives 5000, and 1.5 UORs would become
  // 1.
  v.ras_pixel_uor = static_cast<std::int32_t>(cfg.ras_pixel * f);
  for (std::size_t i = 0; i < v.centroid_text_size_uor.size(); ++i)
    v.centroid_text_size_uor[i] = static_cast<std::int32_t>(cfg.centroid_text_size[i] * f);
  v.w_dist_uor = static_cast<float>(cfg.w_dist * f);
  v.w_length_uor = static_cast<float>(cfg.w_length * f);
  v.flg_size_uor = cfg.flgSize * f;

  const double d = cfg.dangle_size * f;
  v.dangle_axes = {d, d};
  const double j = cfg.join_flag_size * f;
  v.join_flag_axes = {j, j};
  const double m = cfg.mult_size * f;
  v.mult_axes = {m, m};
  const double p = cfg.dup_flag_size * f;
  // Duplicate flags are 1.2 times taller than wide: size 2 at uor_fact 100 gives {200, 240}.
  v.dup_flag_axes = {p, 1.2 * p};

  if (cfg.label_opt) {
    // Only the label size rounds, by adding 0.5: 0.25 at uor_fact 10 gives 2.5, then 3.
    const auto size = static_cast<std::int32_t>(cfg.labSize * f + 0.5);
    v.lab_text_size = {size, size};
    v.lab_dist_uor = static_cast<std::int32_t>(cfg.labDist * f);
    v.lab_space_uor = static_cast<std::int32_t>(cfg.labSpace * f);
    v.lab_off_uor = {static_cast<std::int32_t>(cfg.labOff.x * f), static_cast<std::int32_t>(cfg.labOff.y * f)};
  }

  const double o = cfg.over_size * f;
  v.over_axes = {o, 1.5 * o};
  v.over_size_uor = static_cast<std::int32_t>(o);
  v.over_dist_uor = static_cast<std::int32_t>(cfg.over_dist * f);
  // The overlap distance is kept at least 1 UOR: 0.0004 at uor_fact 1000 truncates to 0 and
  // becomes 1.
  if (v.over_dist_uor == 0) v.over_dist_uor = 1;

  const double s = cfg.split_flag_size * f;
  v.split_axes = {0.75 * s, 1.25 * s};
  const double n = cfg.NVfSize * f;
  v.nv_axes = {1.25 * n, n};
  const double y = cfg.sym_flag_size * f;
  // One entry each for style, weight, colour and class, scaled 1, 0.8, 0.6 and 0.4.
  v.sym_axes = {Axes{y, y}, Axes{0.8 * y, 0.8 * y}, Axes{0.6 * y, 0.6 * y}, Axes{0.4 * y, 0.4 * y}};
  // Counts from 1 up to brk_count, never past kMaxBreakIntervals.
  for (int i = 1; i <= cfg.brk_count && i <= kMaxBreakIntervals; ++i) v.brk_min_len_uor[i] = cfg.brk_min_len[i] * f;

  set_flag_presets(v);

  StrokeTolerances& t = v.stroke_tolerances;
  t.arc = stroke_tolerance(cfg.stroke_arcs != 0, cfg.stra_tol, f);
  t.curve = stroke_tolerance(cfg.stroke_curves != 0, cfg.strc_tol, f);
  t.bspline = stroke_tolerance(cfg.stroke_bsplines != 0, cfg.strb_tol, f);
  if (cfg.stroke_arcs) {
    if (cfg.stra_tol > 0)
      print(out, "\n Arc stroking tolerance = %lf uors", t.arc);
    else
      print(out, "\n Arc stroking tolerance determined for you");
  }
  if (cfg.stroke_curves) {
    if (cfg.strc_tol > 0)
      print(out, "\n Curve stroking tolerance = %lf uors", t.curve);
    else
      print(out, "\n Curve stroking tolerance determined for you");
  }
  // A positive B-spline tolerance prints no line, unlike arcs and curves.
  if (cfg.stroke_bsplines && !(cfg.strb_tol > 0)) print(out, "\n B-Spline stroking tolerance determined for you");
}

bool refuses_read_only_design(const RunConfig& cfg, std::ostream& out) {
  const std::string dgnname = cfg.dgnname.c_str();
  // A file that cannot even be read fails to open, with its own reason.
  if (!protocol::is_read_only_file(dgnname) || client::design_file_problem(dgnname, client::DesignAccess::read))
    return false;
  // The same "Error opening" line a failed open prints, so both refusals look alike on out.
  print(out, "\nError opening %s", dgnname.c_str());
  out.flush();
  std::cerr << "vornel: " << dgnname
            << ": read-only: the joiner changes the design file; make it writable or work on a copy\n";
  return true;
}

// Whether the design file's header says it is three-dimensional; false when
// it cannot be read (the run's opening then says why).
bool file_is_three_d(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Asks for one header element; gcount then shrinks the buffer to the bytes actually read, so a
  // short or empty file gives a short head.
  std::vector<std::uint8_t> head(format::design_header::kElementBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  // The first two bytes are taken as a little-endian word; fewer than two bytes or a wrong start
  // word counts as not three-dimensional.
  if (head.size() < 2 || !format::is_design_file_start(static_cast<std::uint16_t>(head[0] | head[1] << 8)))
    return false;
  return format::header_dimension(head) == format::Dimension::three;
}

bool refuses_planar_weed(const RunConfig& cfg, std::ostream& out) {
  // Weed modes 0 and 3, or a cleared guard, never refuse.
  if (cfg.weed_mode == 0 || cfg.weed_mode == 3 || !cfg.planar_3d_guard) return false;
  const std::string dgnname = cfg.dgnname.c_str();
  if (dgnname.empty() || !file_is_three_d(dgnname)) return false;
  print(out,
        "\nQBT_vornel exiting .....\nAttempt to weed a 3d design file (%s) with a 2d option and "
        "no override switch(-W3)\nPverride with this switch ONLY if data in 3d file is planar on "
        "the z-axis\n\n",
        cfg.dgnname.c_str());
  out.flush();
  std::cerr << "vornel: " << dgnname
            << ": a 3-D file: -W, -WM and -WR weed in x and y alone; add -W3 when its lines are flat in z\n";
  return true;
}

SetupValues set_up_run(const RunConfig& cfg, HostLink& host, std::ostream& out) {
  SetupValues v;
  print(out, "\n\nOpening dgnfilename %s\n", cfg.dgnname.c_str());
  out.flush();
  // Refused before host.open_design, so a read-only file is never opened.
  if (refuses_read_only_design(cfg, out)) stop(kExitDesignNotOpened);
  const std::string dgnname = cfg.dgnname.c_str();
  std::int16_t status = host.open_design(dgnname.c_str());
  if (status != 0) {
    print(out, "\nError opening %s", dgnname.c_str());
    out.flush();
    std::cerr << "vornel: " << client::open_failure_line(dgnname, status, client::DesignAccess::read_write) << '\n';
    stop(kExitDesignNotOpened);
  }
  print(out, "\n\n%s has been opened\n", cfg.dgnname.c_str());

  std::int16_t word = 0;
  if (!read_tcb_word("GRAFIC", word, status)) {
    print(out, "\n*** tcb read error %d on GRAFIC ***", status);
    stop(kExitTcbRead);
  }
  // The first word stays 3; the second takes the GRAFIC value.
  v.gg_state = {3, word};
  if (diag) print(out, "\n\nGRAFIC=%d\n\n", word);

  std::int16_t dimension = 0;
  if (!read_tcb_word("NDICES", dimension, status)) {
    print(out, "\n*** tcb read error %d *** on NDICES ***", status);
    stop(kExitTcbRead);
  }
  // The file's NDICES must equal the dimension the options give; a mismatch closes the design
  // before stopping.
  if (dimension != cfg.dimen) {
    print(out,
          "\nQBT_vornel exiting .....\nAttempt to process a design file (%s)\n             of an "
          "inconsistent dimension\n",
          cfg.dgnname.c_str());
    host.close_design();
    stop(kExitInconsistentDimension);
  }
  // Only checked for 3-D runs, since by now the file's dimension equals cfg.dimen.
  if (cfg.dimen == 3 && refuses_planar_weed(cfg, out)) {
    host.close_design();
    stop(kExitPlanarWeedOf3d);
  }

  if (needs_global_origin(cfg)) {
    static constexpr const char* kNames[3] = {"GOXUOR", "GOYUOR", "GOZUOR"};
    for (int axis = 0; axis < 3; ++axis) {
      if (!read_tcb_double(kNames[axis], v.global_origin[static_cast<std::size_t>(axis)], status)) {
        print(out, "\n*** tcb (%s) read error %d ***\n", kNames[axis], status);
        // The exit status follows the axis: kExitGlobalOriginX plus 0, 1 or 2.
        stop(kExitGlobalOriginX + axis);
      }
    }
    if (diag) print(out, "\nglobal values = %lf, %lf, %lf", v.global_origin[0], v.global_origin[1], v.global_origin[2]);
  }

  std::int16_t subunits = 0;
  std::int16_t uors = 0;
  if (!read_tcb_word("EU.MU", subunits, status)) {
    print(out, "\n*** tcb read error %d ***", status);
    stop(kExitMasterUnits);
  }
  if (!read_tcb_word("EU.UOR", uors, status)) {
    print(out, "\n*** tcb read error %d ***", status);
    stop(kExitUors);
  }
  // The two words are multiplied as int, then go through uint32 to double: 10 subunits times 100
  // UORs gives 1000.
  v.uor_fact = static_cast<double>(static_cast<std::uint32_t>(subunits * uors));
  if (diag) print(out, "\nuor_fact=%lf", v.uor_fact);

  // Must come after uor_fact is set, since every conversion multiplies by it.
  convert_sizes(cfg, v, out);
  // The database is attached only when an option needs a table or labels come from the database.
  if (cfg.db_needed || cfg.lab_db) DatabaseSetUp(cfg, host, out, v).run();
  return v;
}

}  // namespace vornel::joiner
