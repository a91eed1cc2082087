#include "joiner/options/direction_flip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/run/database_rows.h"
#include "toolkit/linkage/get_mslink.h"

namespace vornel::joiner {
namespace {

constexpr std::int16_t kCompass = 1;
constexpr std::int16_t kDangle = 2;  // the mode a dangle candidate's chain is decided by
constexpr std::int16_t kRising = -3;
constexpr std::int16_t kFalling = -2;

// The statements differ in spacing between a write at the end of a walk and
// one at a break; both are kept as they are known.
const char* update_format(WriteReason reason) {
  return reason == WriteReason::end ? "update % set % = % where mslink = %;" : "update % set %=% where mslink=%;";
}

bool value_wants_flip(std::int16_t option, std::int32_t v, std::int32_t c) {
  switch (option) {
    case 1:
      return v < c;
    case 2:
      return v <= c;
    case 3:
      return v == c;
    case 4:
      return v >= c;
    case 5:
      return v > c;
    case 6:
      return v != c;
    default:
      return false;
  }
}

}  // namespace

DirectionFlips::DirectionFlips(const RunContext& run, ChainBuffer& chain, const ChainAttributes& attributes,
                               const PointTable& table, RunCounters& counters)
    : run_(run), chain_(chain), attributes_(attributes), table_(table), counters_(counters) {}

// The geometric rules look at the chain as the walk built it and say
// whether it must be written turned; no answer when the rule cannot tell
// (a chain along an axis, a level chain). Answering "keep" as well as "turn"
// matters: the walk may already want the chain turned back to its first
// reversed element's own direction, and the rule's outcome has to win.
std::optional<bool> DirectionFlips::compass_turn() const {
  const std::int32_t* start = chain_.vertex(0);
  const std::int32_t* end = chain_.last_vertex();
  const std::int64_t dx = std::int64_t{end[0]} - start[0];
  const std::int64_t dy = std::int64_t{end[1]} - start[1];
  // The azimuth lies strictly between 135 and 315 degrees exactly when
  // dx + dy < 0; on the boundary both directions are allowed, so the chain
  // keeps the direction it has.
  if (dx == 0 || dy == 0 || dx + dy == 0) return std::nullopt;
  return dx + dy < 0;
}

std::optional<bool> DirectionFlips::elevation_turn(std::int16_t mode) const {
  if (run_.dimen() != 3) return std::nullopt;
  const std::int32_t start_z = chain_.vertex(0)[2];
  const std::int32_t end_z = chain_.last_vertex()[2];
  if (start_z == end_z) return std::nullopt;
  return mode == kRising ? end_z < start_z : start_z < end_z;
}

// The dangle candidate's chain starts at the dangle point: it is turned to
// end there. One that the walk already turns ends there in its own
// direction and is not counted.
void DirectionFlips::dangle_turn() {
  const std::int32_t* start = chain_.vertex(0);
  if (start[0] != dangle_point_[0] || start[1] != dangle_point_[1]) return;
  if (flip_elm_ != 1) ++counters_.dangle_flips;
  flip_elm_ = 1;
  dangle_armed_ = false;
}

void DirectionFlips::decide_by_geometry(Pass pass) {
  // Dangle candidates belong to the dangling-end pass; one whose record held
  // a point element started no chain and must not rule the chains after it.
  const bool dangle = dangle_armed_ && pass == Pass::dangling_ends;
  const std::int16_t mode = dangle ? kDangle : run_.cfg.flip_chk;
  std::optional<bool> turn;
  if (mode == kDangle) {
    dangle_turn();
  } else if (mode == kCompass) {
    turn = compass_turn();
  } else if (mode == kRising || mode == kFalling) {
    turn = elevation_turn(mode);
  }
  if (turn) flip_elm_ = *turn ? 1 : 0;
  if (diag) print(run_.out, "\nflip_chk = %d  flip_elm=%d", mode, flip_elm_);
}

// One column of the chain's line row; empty when it cannot be read.
std::string DirectionFlips::line_value(std::int32_t mslink, std::int16_t column) {
  FieldValue value = read_field_value(run_.cfg.lineEnt, mslink, column);
  if (value.status != 0) print(run_.out, "\nError %d in db_getfld\n", value.status);
  return std::move(value.text);
}

// Ordered from/to identifiers: each value is a text prefix of
// SortColumnNumber characters and a number after it.
bool DirectionFlips::identifiers_out_of_order(const std::string& from, const std::string& to) {
  const DirectionSettings& cfg = run_.cfg;
  const bool ascending = cfg.frto_order.front() == 'A';
  const auto k = static_cast<std::size_t>(std::max<std::int16_t>(cfg.SortColumnNumber, 0));
  int prefix_order = 0;
  double from_number = 0;
  double to_number = 0;
  if (k > 0) {
    prefix_order = std::strncmp(from.c_str(), to.c_str(), k);
    from_number = std::atof(from.c_str() + std::min(k, from.size()));
    to_number = std::atof(to.c_str() + std::min(k, to.size()));
  }
  if (diag)
    print(run_.out, "\nfrom=%s to=%s prefixes %.*s/%.*s numbers %g/%g", from.c_str(), to.c_str(),
          static_cast<int>(std::min(k, from.size())), from.c_str(), static_cast<int>(std::min(k, to.size())),
          to.c_str(), from_number, to_number);
  if (prefix_order != 0) return ascending ? prefix_order > 0 : prefix_order < 0;
  return ascending ? from_number > to_number : from_number < to_number;
}

bool DirectionFlips::flip_by_identifiers(std::int32_t mslink, WriteReason reason) {
  const DirectionSettings& cfg = run_.cfg;
  const std::string from = line_value(mslink, run_.setup.from_id_col_no);
  const std::string to = line_value(mslink, run_.setup.to_id_col_no);
  if (from.empty() || to.empty()) {
    if (diag) print(run_.out, "\n Fr/ToLen = 0 - missing data so no flip evaluation");
    return false;
  }
  const bool turn = identifiers_out_of_order(from, to);
  if (turn) flip_elm_ = static_cast<std::int16_t>(flip_elm_ + 10);
  if (diag) print(run_.out, "\nfr/to flip_elm=%d", flip_elm_);
  if (!turn) return false;
  ++counters_.id_flips;
  // The identifiers travel with the line's ends. A refused update is
  // printed; the line is turned all the same.
  const char* table = cfg.lineTable.c_str();
  const auto link = static_cast<long>(mslink);
  run_.updates.queue_row_update(
      table, sql::Statement(update_format(reason), sql::Name{table}, sql::Name{cfg.FromIdCol.c_str()}, sql::Text{to},
                            sql::Integer{link}));
  run_.updates.queue_row_update(
      table, sql::Statement(update_format(reason), sql::Name{table}, sql::Name{cfg.ToIdCol.c_str()}, sql::Text{from},
                            sql::Integer{link}));
  return true;
}

bool DirectionFlips::flip_by_value(std::int32_t mslink, WriteReason reason) {
  const DirectionSettings& cfg = run_.cfg;
  const std::string value = line_value(mslink, run_.setup.dbval_col_no);
  // A row without a value says nothing about the line's direction.
  if (value.empty()) return false;
  const bool turn = value_wants_flip(cfg.DbValOpt, std::atoi(value.c_str()), cfg.DbFlipVal);
  if (turn) flip_elm_ = static_cast<std::int16_t>(flip_elm_ + 10);
  if (diag) print(run_.out, "\ndbValue flip_elm=%d", flip_elm_);
  if (!turn) return false;
  ++counters_.value_flips;
  // A refused update is printed; the line is turned all the same.
  const char* table = cfg.lineTable.c_str();
  run_.updates.queue_row_update(table,
                                sql::Statement(update_format(reason), sql::Name{table}, sql::Name{cfg.DbValCol.c_str()},
                                               sql::Integer{cfg.db_reset_val}, sql::Integer{mslink}));
  return true;
}

// The database flips of the chain's line row; true when the chain is to be
// turned. Each flip is judged on the row as it was read, so a line either
// rule wants turned is turned once.
bool DirectionFlips::flip_by_row(WriteReason reason) {
  const DirectionSettings& cfg = run_.cfg;
  if (cfg.flip_ids <= 0 && cfg.flip_dbval <= 0) return false;
  // Without output no line is rewritten; a row turned on its own would no
  // longer match the element it belongs to.
  if (run_.cfg.no_out_opt) return false;
  std::int32_t mslink = 0;
  if (toolkit::get_mslink_attrib(cfg.lineEnt, attributes_.output_links.words, &mslink) == 0) return false;
  bool turn = false;
  if (cfg.flip_ids > 0) turn = flip_by_identifiers(mslink, reason);
  if (cfg.flip_dbval > 0) turn = flip_by_value(mslink, reason) || turn;
  return turn;
}

void DirectionFlips::note_dangle_candidate(const Node& node, std::int32_t record) {
  if (run_.cfg.dangle_flip <= 0) return;
  dangle_armed_ = node.size == 1 && table_.offset(record) > 0;
  if (!dangle_armed_) return;
  const std::int32_t* point = table_.point(record);
  dangle_point_ = {point[0], point[1]};
}

bool DirectionFlips::apply(Pass pass, WriteReason reason) {
  // Whole pieces of a flush are cut from the front of the buffer and the
  // rest stays for the walk to go on from; a turned buffer would write the
  // walk's end and keep its start. A flushed part is written as walked and
  // the flip is judged on the part written last.
  if (reason == WriteReason::flush) return false;
  decide_by_geometry(pass);
  bool reversed = false;
  if (flip_elm_ == 1) {
    chain_.reverse();
    reversed = true;
  }
  if (flip_by_row(reason)) {
    chain_.reverse();
    reversed = !reversed;
  }
  return reversed;
}

}  // namespace vornel::joiner
