// The point table: every record of the sorted point list in memory, in file
// order, so coincident end points are neighbours. Allocated once at its final
// size; the walk only ever negates offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "pointlist/point_list_file.h"

namespace vornel::joiner {

class PointTable {
 public:
  // Prints "Opening" and opens the sorted point list in the run's record
  // layout; false when it cannot be opened. The list is opened before the
  // table is sized so that its size bounds the table.
  [[nodiscard]] bool open_list(const std::string& path, int dimen, bool with_node_links, std::ostream& out);

  // Sizes the arrays (zero-filled) for the `maxverts` records the run
  // expects, but never for more records than the open list can hold: a count
  // that disagrees with the list then costs no more memory than the list.
  // Throws std::bad_alloc when memory runs out.
  void allocate(int dimen, std::int32_t maxverts, bool with_node_links);
  void release();

  enum class LoadResult { loaded, too_short };
  // Fills the table from the open list, printing the progress lines, and
  // closes it; on too_short, `failed_index` names the record that was missing.
  [[nodiscard]] LoadResult load(std::ostream& out, std::int64_t& failed_index);

  // Adds one record (tests and loading).
  void push(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset, std::int32_t node_link = 0);

  int dimen() const { return dimen_; }
  std::int32_t count() const { return count_; }
  std::int32_t editable() const { return editable_; }
  std::int32_t capacity() const { return capacity_; }
  std::int32_t progress_step() const { return count_ / 10 < 1 ? 1 : count_ / 10; }
  bool has_node_links() const { return !node_mslink_.empty(); }

  const std::int32_t* point(std::int32_t i) const { return xyz_.data() + static_cast<std::size_t>(i) * dimen_; }
  std::int32_t& offset(std::int32_t i) { return offset_[static_cast<std::size_t>(i)]; }
  std::int32_t offset(std::int32_t i) const { return offset_[static_cast<std::size_t>(i)]; }
  std::int32_t node_link(std::int32_t i) const { return node_mslink_[static_cast<std::size_t>(i)]; }

  // Whether records a and b lie at the same place (X, Y, and Z in 3-D).
  bool same_place(std::int32_t a, std::int32_t b) const;
  bool at(std::int32_t i, const std::int32_t* p) const;

 private:
  // The most records the open list can hold; unbounded when no list is open
  // or its size is unknown.
  std::int64_t list_record_bound() const;

  int dimen_ = 2;
  std::int32_t expected_ = 0;  // records the run says the list holds
  std::int32_t capacity_ = 0;  // records allocated: expected_ or fewer
  std::int32_t count_ = 0;
  std::int32_t editable_ = 0;
  std::vector<std::int32_t> xyz_;
  std::vector<std::int32_t> offset_;
  std::vector<std::int32_t> node_mslink_;
  std::optional<pointlist::PointListReader> list_;
};

// A node: a maximal run of records at one place.
struct Node {
  std::int32_t first = 0;
  std::int32_t size = 0;           // n
  std::int32_t supplementary = 0;  // k: records whose offset is -1
};

// The node that starts at record `first`.
Node form_node(const PointTable& table, std::int32_t first);

// First and last index of the node that holds record i.
std::pair<std::int32_t, std::int32_t> node_bounds(const PointTable& table, std::int32_t i);

// The record at `point` whose |offset| is `position`, found by bisection on
// (Y, X, [Z], |offset|) with at most 100 probes; -1 when not found.
[[nodiscard]] std::int32_t find_end_record(const PointTable& table, const std::int32_t* point, std::int32_t position);

// A record exactly at X, Y (bisection on Y, then X, at most 25 probes); -1
// when none.
[[nodiscard]] std::int32_t find_point_record(const PointTable& table, std::int32_t x, std::int32_t y);

}  // namespace vornel::joiner
