/*
 * Holds the sorted point list in memory and answers place queries over it. A run opens the list,
 * then allocates, sizing by both the expected count and the list's byte size, then loads; loading
 * moves the reader out and closes it, and the arrays stay until release. The node helpers group
 * neighbouring records at one place, and the lookups bisect the table, so both rely on the table
 * being in its sort order: Y, then X, then Z, then |offset|.
 */
#include "joiner/run/point_table.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "joiner/console_print.h"

namespace vornel::joiner {

namespace {

pointlist::RecordLayout list_layout(int dimen, bool with_node_links) {
  return {dimen, with_node_links ? pointlist::RecordKind::node_link : pointlist::RecordKind::plain};
}

}  // namespace

bool PointTable::open_list(const std::string& path, int dimen, bool with_node_links, std::ostream& out) {
  print(out, "\nOpening %s\n", path.c_str());
  list_.reset();
  try {
    list_.emplace(path, list_layout(dimen, with_node_links));
  } catch (const pointlist::PointListError&) {
    return false;
  }
  return true;
}

std::int64_t PointTable::list_record_bound() const {
  constexpr std::int64_t unbounded = std::numeric_limits<std::int64_t>::max();
  if (!list_) return unbounded;
  const std::optional<std::int64_t> bytes = list_->byte_size();
  if (!bytes) return unbounded;
  const auto shortest = static_cast<std::int64_t>(pointlist::shortest_record_length(list_->layout()));
  // Dividing by the shortest record gives the most records that could fit, with one byte added
  // first: 99 bytes and a shortest record of 10 give 100 / 10 = 10 records.
  return (*bytes + 1) / shortest;
}

void PointTable::allocate(int dimen, std::int32_t maxverts, bool with_node_links) {
  dimen_ = dimen;
  // A negative count is taken as zero, so the size_t casts below never see a negative value.
  expected_ = maxverts < 0 ? 0 : maxverts;
  // The smaller bound wins: 5000 expected records from a list bound at 100 allocate 100, and load
  // then reports too_short at index 100.
  capacity_ = static_cast<std::int32_t>(std::min<std::int64_t>(expected_, list_record_bound()));
  count_ = 0;
  editable_ = 0;
  const auto records = static_cast<std::size_t>(capacity_);
  xyz_.assign(records * static_cast<std::size_t>(dimen), 0);
  offset_.assign(records, 0);
  if (with_node_links) node_mslink_.assign(records, 0);
}

void PointTable::release() {
  list_.reset();
  std::vector<std::int32_t>().swap(xyz_);
  std::vector<std::int32_t>().swap(offset_);
  std::vector<std::int32_t>().swap(node_mslink_);
  capacity_ = 0;
}

void PointTable::push(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t offset, std::int32_t node_link) {
  if (count_ >= capacity_) return;  // the table never grows past its allocation
  std::int32_t* p = xyz_.data() + static_cast<std::size_t>(count_) * dimen_;
  p[0] = x;
  p[1] = y;
  if (dimen_ == 3) p[2] = z;
  offset_[static_cast<std::size_t>(count_)] = offset;
  if (!node_mslink_.empty()) node_mslink_[static_cast<std::size_t>(count_)] = node_link;
  // Only positive offsets count as editable; zero and negative ones, such as the -1 of a
  // supplementary record, do not.
  if (offset > 0) ++editable_;
  ++count_;
}

PointTable::LoadResult PointTable::load(std::ostream& out, std::int64_t& failed_index) {
  // Closes the list on every way out.
  std::optional<pointlist::PointListReader> list = std::move(list_);
  // A moved-from optional still holds a value, so the reset is what leaves list_ empty.
  list_.reset();
  pointlist::PointRecord record;
  while (count_ < expected_) {
    bool got = false;
    // Past the capacity the list has run out of bytes for another record.
    if (list && count_ < capacity_) {
      try {
        got = list->next(record);
      } catch (const pointlist::PointListError&) {
        break;  // text that is not a record ends the loading
      }
    }
    if (!got) {
      failed_index = count_;
      return LoadResult::too_short;
    }
    push(record.x, record.y, record.z, record.position, record.node_link);
    // Progress is printed at every 1000th record, skipping record 0: 1000, 2000 and so on.
    const std::int32_t index = count_ - 1;
    if (index != 0 && index % 1000 == 0) print(out, "\nInput %6d point records", index);
  }
  print(out, "\nTotal number of point records input = %d\n", count_);
  return LoadResult::loaded;
}

bool PointTable::same_place(std::int32_t a, std::int32_t b) const {
  const std::int32_t* p = point(a);
  const std::int32_t* q = point(b);
  return p[0] == q[0] && p[1] == q[1] && (dimen_ == 2 || p[2] == q[2]);
}

bool PointTable::at(std::int32_t i, const std::int32_t* p) const {
  const std::int32_t* q = point(i);
  return p[0] == q[0] && p[1] == q[1] && (dimen_ == 2 || p[2] == q[2]);
}

Node form_node(const PointTable& table, std::int32_t first) {
  // Records 4 to 6 at one place with offsets 3, -1, -1 give first 4, size 3, supplementary 2; the
  // loop stops at the table's end or at the first record elsewhere.
  Node node{first, 1, table.offset(first) == -1 ? 1 : 0};
  while (first + node.size < table.count() && table.same_place(first, first + node.size)) {
    if (table.offset(first + node.size) == -1) ++node.supplementary;
    ++node.size;
  }
  return node;
}

std::pair<std::int32_t, std::int32_t> node_bounds(const PointTable& table, std::int32_t i) {
  // Scans outward both ways while neighbours lie at record i's place, so it works from any record
  // of a node, unlike form_node, which needs the node's first.
  std::int32_t s = i;
  std::int32_t e = i;
  while (s > 0 && table.same_place(s - 1, i)) --s;
  while (e + 1 < table.count() && table.same_place(e + 1, i)) ++e;
  return {s, e};
}

namespace {

// Compares record i with the wanted key: negative when the record sorts
// before it, 0 when equal.
int compare_key(const PointTable& table, std::int32_t i, const std::int32_t* p, std::int32_t position,
                bool with_offset) {
  const std::int32_t* q = table.point(i);
  if (q[1] != p[1]) return q[1] < p[1] ? -1 : 1;
  if (q[0] != p[0]) return q[0] < p[0] ? -1 : 1;
  if (table.dimen() == 3 && q[2] != p[2]) return q[2] < p[2] ? -1 : 1;
  if (!with_offset) return 0;
  // Offsets are compared by magnitude, so a record whose offset the walk has negated is still
  // found.
  const std::int32_t magnitude = std::abs(table.offset(i));
  if (magnitude != position) return magnitude < position ? -1 : 1;
  return 0;
}

std::int32_t bisect(const PointTable& table, const std::int32_t* p, std::int32_t position, bool with_offset,
                    int max_probes) {
  std::int32_t low = 0;
  std::int32_t high = table.count() - 1;
  // The probe cap bounds the search: 25 probes settle a table of up to 2^25 - 1 records, and 100
  // cover any int32 count.
  for (int probe = 0; probe < max_probes && low <= high; ++probe) {
    const std::int32_t mid = low + (high - low) / 2;
    const int c = compare_key(table, mid, p, position, with_offset);
    if (c == 0) return mid;
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

}  // namespace

std::int32_t find_end_record(const PointTable& table, const std::int32_t* point, std::int32_t position) {
  // The position is taken as a magnitude, matching the way compare_key reads offsets.
  return bisect(table, point, std::abs(position), true, 100);
}

std::int32_t find_point_record(const PointTable& table, std::int32_t x, std::int32_t y) {
  const std::int32_t p[3] = {x, y, 0};
  if (table.dimen() == 3) {
    // Any Z will do: search on Y and X only.
    std::int32_t low = 0, high = table.count() - 1;
    // Searching on Y and X alone may land on any record of the node at (x, y), not necessarily its
    // first.
    for (int probe = 0; probe < 25 && low <= high; ++probe) {
      const std::int32_t mid = low + (high - low) / 2;
      const std::int32_t* q = table.point(mid);
      if (q[1] == y && q[0] == x) return mid;
      if (q[1] < y || (q[1] == y && q[0] < x))
        low = mid + 1;
      else
        high = mid - 1;
    }
    return -1;
  }
  return bisect(table, p, 0, false, 25);
}

}  // namespace vornel::joiner
