#include "joiner/options/node_work.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "client/operations/operations.h"
#include "format/element_vertices.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/run/database_rows.h"
#include "joiner/run/host_status.h"
#include "toolkit/linkage/get_mslink.h"

namespace vornel::joiner {
namespace {

// Colour and weight tell the number of line ends at the node.
client::Symbology node_symbology(int line_count) {
  client::Symbology s;
  s.color = static_cast<std::int16_t>(line_count);
  s.weight = static_cast<std::int16_t>(line_count + 16);
  return s;
}

// The refusals of node-row updates, which the count of updated rows leaves out.
constexpr std::string_view kNodeRowGroup = "node rows";

bool is_line_end(const PointTable& table, std::int32_t record) { return std::abs(table.offset(record)) != 1; }

}  // namespace

NodeWork::NodeWork(const RunContext& run, const PointTable& table, ElementBuffer& element, const ChainAttributes& chain,
                   DiagnosticFlags& flags, RunCounters& counters)
    : run_(run),
      table_(table),
      element_(element),
      chain_(chain),
      flags_(flags),
      counters_(counters),
      next_occurrence_(run.cfg.nodeNextOcc),
      link_(run.cfg.node_link) {}

NodeWork::Tally NodeWork::tally(const Node& node) const {
  Tally t;
  for (std::int32_t r = node.first; r < node.first + node.size; ++r) {
    const std::int32_t link = table_.has_node_links() ? table_.node_link(r) : 0;
    if (link < 1) {
      ++t.line_count;
      continue;
    }
    if (t.node_count == 0)
      t.common_mslink = link;
    else if (link != t.common_mslink)
      t.common_mslink = 0;
    ++t.node_count;
    t.node_mslink = link;
  }
  return t;
}

NodeWork::Place NodeWork::place_of(const Node& node) const {
  Place place;
  place.point = table_.point(node.first);
  place.x = (place.point[0] - run_.setup.global_origin[0]) / run_.setup.uor_fact;
  place.y = (place.point[1] - run_.setup.global_origin[1]) / run_.setup.uor_fact;
  return place;
}

// Sends an update of one column of one row to `value`: bare for numeric ids,
// else quoted. A numeric id that is no number is refused rather than put
// into the statement as it stands.
bool NodeWork::update_id(const Name& table, const Name& column, const std::string& value, std::int32_t mslink) {
  if (run_.cfg.id_numeric) {
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    const bool number =
        !value.empty() && *end == '\0' && value.find_first_not_of("0123456789+-.eE") == std::string::npos;
    const sql::Statement statement("update % set %=% where mslink=%;", sql::Name{table.c_str()},
                                   sql::Name{column.c_str()}, sql::Number{value}, sql::Integer{mslink});
    if (number) return send_update(table, statement);
    print(run_.out, "\nError updating row in %s: %s", table.c_str(), statement.text().c_str());
    return false;
  }
  return send_update(table, sql::Statement("update % set %=% where mslink=%;", sql::Name{table.c_str()},
                                           sql::Name{column.c_str()}, sql::Text{value}, sql::Integer{mslink}));
}

// Sends one update and waits for it; a refusal is printed and tallied.
bool NodeWork::send_update(const Name& table, const sql::Statement& statement) {
  const std::int16_t status = send_statement(statement);
  if (status == 0) return true;
  print(run_.out, "\nError updating row in %s: %s", table.c_str(), statement.text().c_str());
  run_.updates.note_refused(statement.text(), status);
  return false;
}

// One column of one row as text; false, with the library's message, when
// it cannot be read.
bool NodeWork::read_column(std::int16_t entity, std::int32_t mslink, std::int16_t column, std::string& value) {
  FieldValue field = read_field_value(entity, mslink, column);
  if (field.status != 0) {
    run_.out.flush();
    run_.err << "vornel: " << run_.cfg.dgnname.c_str() << ": column " << column << " of row " << mslink << " (entity "
             << entity << ") cannot be read (status " << field.status << ")\n";
    run_.err.flush();
    print_library_text(run_.out, field.status);
    return false;
  }
  value = std::move(field.text);
  if (diag)
    print(run_.out, "\n entity=%d mslink=%ld column=%d value=%s", entity, static_cast<long>(mslink), column,
          value.c_str());
  return true;
}

// Reads the element of `record` into the element buffer; false when it
// cannot be read, so that no other element's linkage stands in for it.
bool NodeWork::read_record_element(std::int32_t record) {
  const std::int32_t position = std::abs(table_.offset(record));
  const std::int16_t status = element_.read(position);
  if (status != 0) {
    run_.out.flush();
    run_.err << "vornel: " << run_.cfg.dgnname.c_str() << ": the element at byte " << position
             << " cannot be read (status " << status << "); its ids are left alone\n";
    return false;
  }
  line_.position = position;
  return true;
}

// The line row linked to the element in the buffer, 0 when none.
std::int32_t NodeWork::line_mslink() const {
  std::int32_t mslink = 0;
  toolkit::get_mslink(run_.cfg.lineEnt, element_.element_bytes(), &mslink);
  return mslink;
}

// Whether the record lies at the first vertex of the element in the buffer
// (the line's "from" end).
bool NodeWork::is_from_end(std::int32_t record) {
  const format::VertexKind kind = format::vertex_kind(element_.view().type());
  if (load_element_vertices(run_, element_, line_, false) == VertexSource::unavailable) return false;
  const std::int32_t* first = line_.vertices.data();
  const std::int32_t* point = table_.point(record);
  // Vertices taken from the record compare X and Y only.
  const bool xy_only = format::takes_stored_vertices(kind, run_.cfg.stroke_curves);
  return first[0] == point[0] && first[1] == point[1] && (xy_only || run_.dimen() == 2 || first[2] == point[2]);
}

void NodeWork::place_node(const Tally& t, const Place& place) {
  const RunConfig& cfg = run_.cfg;
  // The new row's mslink goes into the node linkage, low word first; a
  // database linkage marks its link value with a top byte of 1.
  const auto at = static_cast<std::size_t>(cfg.node_link_words);
  const auto next = static_cast<std::uint32_t>(next_occurrence_);
  link_[at] = static_cast<std::int16_t>(next & 0xFFFF);
  link_[at + 1] = static_cast<std::int16_t>(next >> 16);
  if (cfg.linktype.front() == 'D') link_[at + 1] = static_cast<std::int16_t>(link_[at + 1] | 0x0100);

  const std::string node_id = std::to_string(next_occurrence_);
  const sql::Statement insert("insert into %(mslink,%,%,%,%) values (%,%,%,%,%);", sql::Name{cfg.nodeTable.c_str()},
                              sql::Name{cfg.nodeIdCol.c_str()}, sql::Name{cfg.nodeCntCol.c_str()},
                              sql::Name{cfg.nodeXCol.c_str()}, sql::Name{cfg.nodeYCol.c_str()},
                              sql::Integer{next_occurrence_}, sql::Text{node_id}, sql::Integer{t.line_count},
                              sql::Hundredths{place.x}, sql::Hundredths{place.y});
  // A node without its row is neither placed nor counted, and its number
  // is handed to the next node.
  if (const std::int16_t status = send_statement(insert); status != 0) {
    print(run_.out, "\nError inserting row into %s - values: %s", cfg.nodeTable.c_str(), insert.text().c_str());
    run_.updates.note_refused(insert.text(), status);
    return;
  }
  ++nodes_placed_;

  const int d = run_.dimen();
  std::array<std::int32_t, 6> points{};
  std::copy(place.point, place.point + d, points.begin());
  std::copy(place.point, place.point + d, points.begin() + d);
  const client::Symbology symbology = node_symbology(t.line_count);
  std::int16_t status = 0;
  client::lndfpi(chain_.placement.data(), &cfg.node_level, &symbology, points.data(), &status, link_.data());
  reset_graphic_group(run_);
  if (status != 0) print(run_.out, "\nError %d placing POINT\n", status);

  ++next_occurrence_;
  const sql::Statement catalog("update mscatalog set nextocc=% where tablename=% and (nextocc is null or nextocc<%);",
                               sql::Integer{next_occurrence_}, sql::Text{cfg.nodeTable.c_str()},
                               sql::Integer{next_occurrence_});
  run_.updates.queue(catalog,
                     format_statement("\nError updating row in mscatalog - values: %s", catalog.text().c_str()));
}

void NodeWork::update_node_row(const Tally& t, const Place& place) {
  const RunConfig& cfg = run_.cfg;
  ++rows_updated_;
  const sql::Statement update("update % set %=%,%=%,%=% where mslink=%;", sql::Name{cfg.nodeTable.c_str()},
                              sql::Name{cfg.nodeCntCol.c_str()}, sql::Integer{t.line_count},
                              sql::Name{cfg.nodeXCol.c_str()}, sql::Hundredths{place.x},
                              sql::Name{cfg.nodeYCol.c_str()}, sql::Hundredths{place.y}, sql::Integer{t.common_mslink});
  run_.updates.queue(
      update, format_statement("\nError updating row in %s - values: %s", cfg.nodeTable.c_str(), update.text().c_str()),
      std::string(kNodeRowGroup));
}

// The lines' from/to ids at the node become the node's id, when they agree.
void NodeWork::line_ids_to_node(const Node& node, const Tally& t) {
  const RunConfig& cfg = run_.cfg;
  std::string candidate;
  int taken = 0;
  bool consistent = true;
  for (std::int32_t r = node.first; r < node.first + node.size; ++r) {
    if ((table_.has_node_links() && table_.node_link(r) != 0) || !is_line_end(table_, r)) continue;
    if (!read_record_element(r)) continue;
    const std::int32_t mslink = line_mslink();
    if (mslink == 0) continue;
    const std::int16_t column = is_from_end(r) ? run_.setup.from_id_col_no : run_.setup.to_id_col_no;
    std::string value;
    if (!read_column(cfg.lineEnt, mslink, column, value)) continue;
    if (value != candidate && taken > 0) {
      consistent = false;
      print(run_.out,
            "\nFound conflicting id values of '%s' and '%s' at this node - will not perform update for this node\n",
            candidate.c_str(), value.c_str());
    }
    if (candidate.empty()) {
      candidate = value;
      ++taken;
    }
  }
  // No linked line at the node leaves its id as it is.
  if (!consistent || taken == 0) return;
  if (update_id(cfg.nodeTable, cfg.IdCol, candidate, t.node_mslink)) ++counters_.node_ids_updated;
}

// The node's id becomes the from id of the lines that start at it and the
// to id of the lines that end there.
void NodeWork::node_id_to_lines(const Node& node, const Tally& t) {
  const RunConfig& cfg = run_.cfg;
  std::string id;
  if (!read_column(cfg.nodeEnt, t.node_mslink, run_.setup.node_id_col_no, id)) return;
  for (std::int32_t r = node.first; r < node.first + node.size; ++r) {
    if (!is_line_end(table_, r) || !read_record_element(r)) continue;
    const std::int32_t mslink = line_mslink();
    if (mslink == 0) continue;
    const Name& column = is_from_end(r) ? cfg.FromIdCol : cfg.ToIdCol;
    if (update_id(cfg.lineTable, column, id, mslink)) ++counters_.line_ids_updated;
  }
}

void NodeWork::work(const Node& node) {
  const RunConfig& cfg = run_.cfg;
  const Tally t = tally(node);
  const Place place = place_of(node);
  if (t.node_count == 0) {
    if (cfg.node_opt) place_node(t, place);
    return;
  }
  if (t.node_count > 1 && t.common_mslink == 0) {
    if (diag && cfg.node_opt)
      print(run_.out, "\nfound multiple nodes at X,Y = %.2f,%.2f  -  new node not placed", place.x, place.y);
    if (cfg.dup_flag > 0) {
      const client::Symbology symbology = node_symbology(t.line_count);
      flags_.place(FlagKind::multiple_nodes, place.point, &symbology);
    }
    return;
  }
  if (cfg.node_opt == 2) update_node_row(t, place);
  if (cfg.id_l2n && t.node_mslink != 0) line_ids_to_node(node, t);
  if (cfg.id_n2l && t.node_mslink != 0) node_id_to_lines(node, t);
}

void NodeWork::finish() {
  const RunConfig& cfg = run_.cfg;
  // The node rows' updates are answered first: only those written count.
  run_.updates.settle();
  const auto updated = static_cast<int>(rows_updated_ - run_.updates.refused_in(std::string(kNodeRowGroup)));
  print(run_.out, "\nplaced %d nodes on level %d\\updated %d node values\n", nodes_placed_, cfg.node_level, updated);
  // The catalog's next number only moves forward: a run that placed fewer
  // nodes than another run on the database since never lowers it.
  const sql::Statement catalog("update mscatalog set nextocc=% where entitynum=% and (nextocc is null or nextocc<%);",
                               sql::Integer{next_occurrence_}, sql::Integer{cfg.nodeEnt},
                               sql::Integer{next_occurrence_});
  run_.updates.queue(catalog,
                     format_statement("\nError updating row in mscatalog - values: %s", catalog.text().c_str()));
}

}  // namespace vornel::joiner
