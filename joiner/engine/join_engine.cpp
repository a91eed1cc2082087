#include "joiner/engine/join_engine.h"

#include <algorithm>
#include <cstdlib>

#include "client/operations/operations.h"
#include "format/element_position.h"
#include "format/element_vertices.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/engine/read_candidate.h"
#include "joiner/exit_status.h"
#include "joiner/run/host_link.h"
#include "joiner/run/run_end.h"

namespace vornel::joiner {
namespace {

// A dangling end: one record, which is not supplementary.
bool is_dangling_end(const Node& node) { return node.size == 1 && node.supplementary == 0; }

// Two ordinary records: a chain passes through without ending.
bool is_pass_through(const Node& node) { return node.size == 2 && node.supplementary == 0; }

// A supplementary record alone: no element of this file ends here.
bool is_lone_supplementary(const Node& node) { return node.size == 1 && node.supplementary == 1; }

// A chain must end here: every node but a pass-through and a lone
// supplementary record.
bool chains_end_at(const Node& node) { return !is_pass_through(node) && !is_lone_supplementary(node); }

// At least one record of an element of this file.
bool has_ordinary_record(const Node& node) { return node.supplementary < node.size; }

bool starts_chains(Pass pass, const Node& node) {
  return pass == Pass::dangling_ends ? is_dangling_end(node) : chains_end_at(node);
}

// The other record of a node of two: where the walk goes on.
std::int32_t other_record(std::pair<std::int32_t, std::int32_t> bounds, std::int32_t record) {
  return record == bounds.first ? bounds.second : bounds.first;
}

bool holds_two_records(std::pair<std::int32_t, std::int32_t> bounds) { return bounds.second - bounds.first == 1; }

}  // namespace

JoinEngine::JoinEngine(const RunContext& run, WalkState& walk, WalkHooks& hooks, PointTable& table,
                       RunCounters& counters)
    : run_(run),
      hooks_(hooks),
      table_(table),
      counters_(counters),
      element_(walk.element),
      current_(walk.current),
      chain_(walk.chain),
      attributes_(walk.attributes) {}

void JoinEngine::run() {
  if (run_.cfg.first_pass == 1) walk_from_nodes(Pass::dangling_ends);
  walk_from_nodes(Pass::chain_ends);
  walk_isolated_rings();
}

// A line pass: in the chain-end pass the node work comes first; then every
// node where the pass starts chains gets its flags, and a chain starts at
// each of its records not taken yet.
void JoinEngine::walk_from_nodes(Pass pass) {
  pass_ = pass;
  std::int32_t i = 0;
  while (i < table_.count()) {
    stop_at_label_limit();
    const Node node = form_node(table_, i);
    if (pass == Pass::chain_ends && has_ordinary_record(node)) hooks_.chain_end_node(node);
    if (starts_chains(pass, node)) start_chains_at(node);
    i += node.size;
  }
}

void JoinEngine::start_chains_at(const Node& node) {
  for (std::int32_t r = node.first; r < node.first + node.size; ++r) {
    hooks_.chain_start_record(pass_, node, r);
    if (table_.offset(r) > 0 && start_chain(r)) walk_chain(r);
  }
}

// The ring pass: after the line passes only elements whose both ends lie at
// pass-through nodes are left; each such node starts a ring walk.
void JoinEngine::walk_isolated_rings() {
  pass_ = Pass::rings;
  std::int32_t i = 0;
  while (i < table_.count()) {
    const Node node = form_node(table_, i);
    if (node.size == 2)
      for (std::int32_t r = node.first; r < node.first + 2; ++r)
        if (table_.offset(r) > 0) walk_ring(r);
    i += node.size;
  }
}

void JoinEngine::stop_at_label_limit() const {
  const RunConfig& cfg = run_.cfg;
  if (cfg.label_opt && cfg.label_limit_opt && counters_.labels_placed > cfg.label_limit)
    throw FinishEarly{FinishEarly::Why::label_limit, kExitLabelLimit};
}

// Begins a chain at record r; false when no chain starts there (a point
// element, labelled when labels are on, or an element without vertices).
bool JoinEngine::start_chain(std::int32_t r) {
  const std::int32_t position = table_.offset(r);
  if (read_candidate(element_, run_.out, ReadPlace::chain_start, r, position).point_element) {
    negate(r);
    ++counters_.point_elements;
    hooks_.point_element_met(pass_);
    return false;
  }
  current_.position = position;
  if (load_element_vertices(run_, element_, current_, true) == VertexSource::unavailable) {
    keep_unjoinable(r);
    return false;
  }
  capture_chain_attributes(run_, element_, attributes_, hooks_);
  chain_.vertindex = 0;
  std::copy_n(table_.point(r), run_.dimen(), chain_.vertex(0));
  negate(r);
  ++counters_.processed_elements;
  ++counters_.chains_started;
  return true;
}

// From the chain's start, element by element: at a node of two records the
// other element is the candidate; one that passes the join test is taken,
// one that fails it breaks the chain there and starts the next. Any other
// node, a candidate already taken, or a point element ends the walk.
void JoinEngine::walk_chain(std::int32_t r) {
  Walk walk;
  for (;;) {
    append_current(walk);
    const std::int32_t aindex = end_record(r, walk);
    if (aindex < 0) lost_end(r, kExitLostEndInLinePass);
    const auto bounds = node_bounds(table_, aindex);
    delete_current();
    negate(aindex);
    if (!holds_two_records(bounds)) {
      if (diag) print(run_.out, "\n  next point is not a join point ...");
      break;
    }
    const std::int32_t c = other_record(bounds, aindex);
    const std::int32_t position = table_.offset(c);
    // With dangle flips every line is written by itself.
    if (position <= 0 || run_.cfg.dangle_flip) break;
    const ReadOutcome read = read_candidate(element_, run_.out, ReadPlace::line_candidate, c, position);
    current_.position = position;
    if (read.point_element) {
      negate(c);
      ++counters_.point_elements;
      break;
    }
    const Candidate next = candidate_at(c, position);
    if (passes_join_test(run_, element_, attributes_, next.values)) {
      hooks_.joined_at(next.node_point.data());
    } else {
      restart_after_break(next);
      walk.chain_starts = true;
    }
    if (!take_candidate(c)) break;
  }
  hooks_.write_chain(pass_, WriteReason::end);
}

// Begins a ring walk at record r; false when no chain starts there.
bool JoinEngine::start_ring(std::int32_t r, Ring& ring) {
  const std::int32_t position = table_.offset(r);
  if (read_candidate(element_, run_.out, ReadPlace::ring_start, r, position).point_element) {
    negate(r);
    ++counters_.point_elements;
    return false;
  }
  current_.position = position;
  if (load_element_vertices(run_, element_, current_, false) == VertexSource::unavailable) {
    keep_unjoinable(r);
    return false;
  }
  ++counters_.processed_elements;
  capture_chain_attributes(run_, element_, attributes_, hooks_);
  current_.loop = r + 1 < table_.count() && table_.offset(r + 1) == position;
  chain_.vertindex = 0;
  std::copy_n(table_.point(r), run_.dimen(), chain_.vertex(0));
  ring.chain_start_position = position;
  std::copy_n(table_.point(r), run_.dimen(), ring.start_point.begin());
  negate(r);
  return true;
}

// The first break of a ring walk: the chain is turned (unless nothing is
// ever joined) and the walk goes on from the ring's start in the other
// direction, with the element found there; none when the walk ends.
std::optional<JoinEngine::Candidate> JoinEngine::turn_back_at_first_break(std::int32_t r, Ring& ring,
                                                                          bool broken_by_point_element) {
  if (diag) print(run_.out, "\nBreak in loop found - %d vertices so far", chain_.vertindex + 1);
  if (!run_.cfg.no_join) {
    ring.turned_back = true;
    chain_.reverse();
  }
  const std::int32_t back = find_end_record(table_, chain_.last_vertex(), ring.chain_start_position);
  if (back < 0) lost_end(r, kExitLostEndInRingPass);
  negate(back);
  const auto bounds = node_bounds(table_, back);
  if (!holds_two_records(bounds)) return std::nullopt;
  const std::int32_t c = other_record(bounds, back);
  const std::int32_t position = table_.offset(c);
  if (position <= 0) {
    if (broken_by_point_element) ++counters_.point_elements;
    return std::nullopt;
  }
  const ReadOutcome read = read_candidate(element_, run_.out, ReadPlace::ring_return, c, position);
  if (!read.read || read.point_element) {
    if (read.point_element) {
      negate(c);
      ++counters_.point_elements;
    }
    return std::nullopt;
  }
  current_.position = position;
  return candidate_at(c, position);
}

// A ring walk: as a line walk, until the chain comes back to the ring's
// start point. At the first change met the walk turns and goes on from the
// start the other way; a second change breaks the chain there. So a ring
// without changes is one closed chain, and a ring with changes is cut at
// them, its start piece running through the start point.
void JoinEngine::walk_ring(std::int32_t r) {
  Ring ring;
  if (!start_ring(r, ring)) return;
  Walk walk;
  for (;;) {
    append_current(walk);
    const bool closed = same_point(chain_.last_vertex(), ring.start_point.data());
    // No far end ends the walk here; the element is still deleted.
    const std::int32_t aindex = end_record(r, walk);
    if (aindex < 0) {
      delete_current();
      break;
    }
    const auto bounds = node_bounds(table_, aindex);
    delete_current();
    negate(aindex);
    if (closed || !holds_two_records(bounds)) break;
    const std::int32_t c = other_record(bounds, aindex);
    const std::int32_t position = table_.offset(c);
    if (position <= 0) break;
    const ReadOutcome read = read_candidate(element_, run_.out, ReadPlace::ring_candidate, c, position);
    current_.position = position;
    Candidate next;
    if (read.point_element) {
      next.record = c;
    } else {
      next = candidate_at(c, position);
    }
    const bool first_break =
        read.point_element || (!ring.turned_back && !passes_join_test(run_, element_, attributes_, next.values, false));
    if (first_break) {
      if (read.point_element) negate(c);
      const std::optional<Candidate> from_start = turn_back_at_first_break(r, ring, read.point_element);
      if (!from_start) break;
      next = *from_start;
    } else {
      hooks_.joined_at(next.node_point.data());
    }
    if (!passes_join_test(run_, element_, attributes_, next.values)) {
      // A second break: the chain so far is written and restarts here.
      ring.chain_start_position = next.position;
      ring.turned_back = false;
      restart_after_break(next);
      walk.chain_starts = true;
    }
    if (!take_candidate(next.record)) break;
  }
  hooks_.write_chain(pass_, WriteReason::end);
}

// Steps 1 to 6 of a walk: progress, capacity, the direction the current
// element is appended in, the append itself and, for the first element of
// a chain (at its start or after a break), the centroid moves.
void JoinEngine::append_current(Walk& walk) {
  report_progress();
  const std::int32_t linepts = current_.linepts;
  const std::int32_t limit = chain_limit();
  if (linepts + chain_.vertindex > limit) hooks_.write_chain(pass_, WriteReason::flush);
  if (chain_.vertindex == 0) walk.first_reversal = true;
  const int d = run_.dimen();
  const std::int32_t* v = current_.vertices.data();
  const bool flip_pt = !same_point(v, chain_.last_vertex());
  const bool first_reversal = flip_pt && walk.first_reversal;
  hooks_.appending(first_reversal);
  if (first_reversal) walk.first_reversal = false;
  if (diag) print(run_.out, "\nTransfering %d vertices - flip_pt = %d", linepts, flip_pt ? 1 : 0);
  bool first_of_chain = walk.chain_starts;
  // The element goes in as one part, or, when it is longer than the room the
  // buffer has, as several: each time the buffer is full the chain is flushed
  // and the element goes on from the unwritten tail, so all of its vertices
  // reach the output before it is deleted. m counts the element's vertices
  // taken; the first of each part equals the chain's last vertex.
  std::int32_t m = 0;
  for (;;) {
    // A tail that leaves no room for one more vertex is written whole; what
    // follows is a new chain.
    if (chain_.vertindex + 1 >= limit) {
      hooks_.write_chain(pass_, WriteReason::break_);
      first_of_chain = true;
    }
    const std::int32_t b = chain_.vertindex;
    const std::int32_t part = std::min(linepts - m, limit - b);
    for (std::int32_t k = 0; k < part; ++k) {
      const std::int32_t source = flip_pt ? linepts - 1 - (m + k) : m + k;
      std::copy(v + source * d, v + source * d + d, chain_.vertex(b + k));
    }
    chain_.vertindex = b + part - 1;
    m += part - 1;
    if (m >= linepts - 1) break;
    hooks_.write_chain(pass_, WriteReason::flush);
  }
  if (diag) print(run_.out, "\nTransfer complete - vertindex = %d - find next segment", chain_.vertindex);
  if (first_of_chain) hooks_.first_element_appended(flip_pt);
  walk.chain_starts = false;
}

// The record of the current element at the chain's last vertex: r + 1 for a
// start element that is a loop, else found by bisection; -1 when none.
std::int32_t JoinEngine::end_record(std::int32_t start_record, Walk& walk) {
  const bool start_element = walk.start_element;
  walk.start_element = false;
  if (start_element && current_.loop && start_record + 1 < table_.count() &&
      std::abs(table_.offset(start_record + 1)) == current_.position)
    return start_record + 1;
  return find_end_record(table_, chain_.last_vertex(), current_.position);
}

void JoinEngine::delete_current() {
  if (!run_.cfg.delete_orig) return;
  const format::ElementPosition at{current_.position};
  const auto block = static_cast<std::int32_t>(at.block());
  const auto byte = static_cast<std::int16_t>(at.byte());
  const std::int16_t flags = 0;
  std::int16_t status = 0;
  // The delete's reply is not needed to go on: it goes with others in one
  // request, and a failure is printed once it is known (at the latest when
  // the design file is closed, before the summary).
  client::delete_element_batched(&block, &byte, &flags, &status);
  if (status != 0) print(run_.out, "\nError deleting segment at %d/%d", block, byte);
  report_delete_failures(run_.out, false);
  ++counters_.deleted_elements;
}

// The candidate in the element buffer, at record `record` and file position
// `position`, with its own values.
JoinEngine::Candidate JoinEngine::candidate_at(std::int32_t record, std::int32_t position) const {
  Candidate candidate;
  candidate.record = record;
  candidate.position = position;
  // A flush or a break keeps the node point as the chain's last vertex.
  std::copy_n(chain_.last_vertex(), run_.dimen(), candidate.node_point.begin());
  candidate.values = read_candidate_values(run_, element_);
  return candidate;
}

// The candidate in the element buffer becomes the current element; false
// when its vertices cannot be had and the walk ends.
bool JoinEngine::take_candidate(std::int32_t record) {
  negate(record);
  if (load_element_vertices(run_, element_, current_, false) == VertexSource::unavailable) {
    keep_unjoinable(record);
    return false;
  }
  merge_linkages(run_, element_, attributes_);
  ++counters_.processed_elements;
  return true;
}

// A failed join test: the chain so far is written with its own attributes,
// the changes are flagged, and the candidate's attributes rule from here.
void JoinEngine::restart_after_break(const Candidate& candidate) {
  hooks_.write_chain(pass_, WriteReason::break_);
  hooks_.broken_at(candidate.node_point.data(), candidate.values.attribute_value);
  capture_chain_attributes(run_, element_, attributes_, hooks_);
}

void JoinEngine::report_progress() {
  counters_.progress_count += 2;
  if (counters_.progress_count % table_.progress_step() != 0) return;
  int percent = 0;
  if (table_.count() > 0) {
    percent = static_cast<int>(static_cast<double>(counters_.progress_count) / table_.count() * 100 + 0.5);
    percent = std::min(percent, 100);
  }
  print(run_.out, "\n%5d Points Processed - %3d Percent Complete", counters_.progress_count, percent);
}

// An element whose vertices cannot be had stays in the file as it is.
void JoinEngine::keep_unjoinable(std::int32_t record) {
  run_.out.flush();
  run_.err << "vornel: " << run_.cfg.dgnname.c_str() << ": element of type " << element_.view().type() << " at byte "
           << std::abs(table_.offset(record)) << " left as it is: its vertices cannot be read\n";
  negate(record);
}

// Marks a record taken.
void JoinEngine::negate(std::int32_t record) {
  std::int32_t& offset = table_.offset(record);
  if (offset > 0) offset = -offset;
}

void JoinEngine::lost_end(std::int32_t start_record, int status) {
  print(run_.out, "\nError finding end of segment location at offset[%d] = %d\nAbnormal Exit from QBT_vornel",
        start_record, table_.offset(start_record));
  throw FinishEarly{FinishEarly::Why::lost_end, status};
}

bool JoinEngine::same_point(const std::int32_t* a, const std::int32_t* b) const {
  return a[0] == b[0] && a[1] == b[1] && (run_.dimen() == 2 || a[2] == b[2]);
}

// The most vertices the chain buffer may hold: its capacity, and with
// complex output no more than one complex chain takes.
std::int32_t JoinEngine::chain_limit() const {
  const RunConfig& cfg = run_.cfg;
  return cfg.complex_out ? std::min<std::int32_t>(kChainCapacity, cfg.maxpts_c) : kChainCapacity;
}

}  // namespace vornel::joiner
