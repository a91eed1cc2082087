// The point table's pure parts: loading, node forming, and the bisections
// that find an element's far end and a point; the unit conversion of the
// run set-up and the column lookup.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include "joiner/run/point_table.h"
#include "joiner/run/run_setup.h"
#include "testsupport/run_program.h"

namespace {

using namespace vornel::joiner;

// x and y are in UOR. offset is the record's position value, whose sign the tests below vary
// (negative for consumed records).
struct Rec {
  std::int32_t x, y, offset;
};

// A 2-D table of the records in the order given (they must be sorted).
PointTable table_of(std::initializer_list<Rec> records, int dimen = 2) {
  PointTable table;
  // Records must come in the order the cases use: by y, then x, then offset magnitude. The 7 is
  // passed the same for every record.
  table.allocate(dimen, static_cast<std::int32_t>(records.size()), false);
  for (const Rec& r : records) table.push(r.x, r.y, 7, r.offset);
  return table;
}

TEST(PointTable, NodesAreRunsOfEqualPointsCountingSupplementaryRecords) {
  // The three records at (5,0) form one node of size 3. The one with offset -1 also counts as
  // supplementary.
  const PointTable table = table_of({{0, 0, 100}, {5, 0, -1}, {5, 0, 100}, {5, 0, 200}, {9, 3, 200}});
  const Node first = form_node(table, 0);
  EXPECT_EQ(first.size, 1);
  EXPECT_EQ(first.supplementary, 0);
  const Node second = form_node(table, 1);
  EXPECT_EQ(second.size, 3);
  EXPECT_EQ(second.supplementary, 1);
  // node_bounds returns the first and last index, both inclusive, of the run holding the given
  // record: record 2 lies in run 1..3, and record 4 stands alone.
  EXPECT_EQ(node_bounds(table, 2), std::make_pair(1, 3));
  EXPECT_EQ(node_bounds(table, 4), std::make_pair(4, 4));
}

TEST(PointTable, FindEndRecordBisectsOnPlaceAndPositionMagnitude) {
  // Consumed records keep their magnitude and are still found.
  const PointTable table = table_of(
      {{0, 0, 100}, {7, 0, -300}, {7, 0, 400}, {7, 0, -500}, {7, 0, 600}, {1, 2, 100}, {3, 2, 300}, {3, 9, 600}});
  struct Case {
    std::array<std::int32_t, 2> point;
    std::int32_t position;
    std::int32_t index;
  };
  // The -1 cases are (7,0) with no position 450, (8,0) with no record at all, and (3,2) whose only
  // position is 300, not 100.
  const Case cases[] = {
      {{0, 0}, 100, 0}, {{7, 0}, 300, 1},  {{7, 0}, 500, 3},  {{7, 0}, 600, 4},  {{1, 2}, 100, 5},
      {{3, 9}, 600, 7}, {{7, 0}, 450, -1}, {{8, 0}, 400, -1}, {{3, 2}, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(find_end_record(table, c.point.data(), c.position), c.index);
    // The search compares magnitudes, so a negated position finds the same record.
    EXPECT_EQ(find_end_record(table, c.point.data(), -c.position), c.index);
  }
  EXPECT_EQ(find_point_record(table, 3, 9), 7);
  EXPECT_EQ(find_point_record(table, 4, 9), -1);
}

TEST(PointTable, FindEndRecordInALargeTable) {
  PointTable table;
  const std::int32_t n = 1 << 20;
  table.allocate(2, n, false);
  // x is i % 1000 and y is i / 1000, so the records are sorted by y, then x, and each point is
  // unique. The checks cover both ends, a row boundary (999 to 1000) and the middle of more than a
  // million records.
  for (std::int32_t i = 0; i < n; ++i) table.push(i % 1000, i / 1000, 0, 512 + i);
  for (std::int32_t i : {0, 1, 999, 1000, 523456, n - 1}) {
    const std::int32_t p[2] = {i % 1000, i / 1000};
    EXPECT_EQ(find_end_record(table, p, 512 + i), i);
  }
}

TEST(PointTable, LoadsXBeforeYCountsEditableAndReportsProgress) {
  vornel::testing::TempDir dir;
  std::string text;
  for (int i = 0; i < 2500; ++i) {
    char line[64];
    // Each line reads "2i i offset". point(4) comes back as {4, 8}, so the first field is stored
    // as y and the second as x. Record 3's offset of -1 is the one record that is not editable.
    std::snprintf(line, sizeof line, "%12d %12d %8d\n", 2 * i, i, i == 3 ? -1 : 600 + i);
    text += line;
  }
  vornel::testing::write_file(dir / "sorted.1", text);
  const std::string path = (dir / "sorted.1").string();
  PointTable table;
  std::ostringstream out;
  ASSERT_TRUE(table.open_list(path, 2, false, out));
  table.allocate(2, 2500, false);
  std::int64_t failed = 0;
  ASSERT_EQ(table.load(out, failed), PointTable::LoadResult::loaded);
  EXPECT_EQ(table.count(), 2500);
  EXPECT_EQ(table.editable(), 2499);
  EXPECT_EQ(table.point(4)[0], 4);
  EXPECT_EQ(table.point(4)[1], 8);
  EXPECT_EQ(out.str(), "\nOpening " + path +
                           "\n\nInput   1000 point records\nInput   2000 point records"
                           "\nTotal number of point records input = 2500\n");

  PointTable longer;
  ASSERT_TRUE(longer.open_list(path, 2, false, out));
  longer.allocate(2, 2501, false);
  // A table sized for one record more than the list holds reports too_short. failed is set to the
  // 2500 records the list did hold.
  EXPECT_EQ(longer.load(out, failed), PointTable::LoadResult::too_short);
  EXPECT_EQ(failed, 2500);
  EXPECT_FALSE(longer.open_list((dir / "missing").string(), 2, false, out));
}

TEST(PointTable, ARecordCountTheListCannotHoldSizesTheTableByTheList) {
  // Records of one digit per field are the shortest a list can hold: 6 bytes
  // in 2-D, 8 in 3-D, 10 in 3-D with node links; the last may lack its line feed.
  struct Case {
    const char* name;
    int dimen;
    bool node_links;
    std::string text;
    std::int32_t maxverts;
    std::int32_t capacity;
    PointTable::LoadResult result;
    std::int64_t failed;  // -1: no record was missing
  };
  // Capacity is the smaller of maxverts and what the list's bytes can hold. For example, 12 bytes
  // hold two 6-byte records, and 19 bytes hold two 10-byte records whose last lacks its line feed.
  // In the last case, two long records with maxverts 1 give capacity 1 and load without error.
  // failed keeps its -1 whenever the load succeeds.
  const Case cases[] = {
      {"far more records than the list", 2, false, "0 0 5\n0 1 5\n", 1000000, 2, PointTable::LoadResult::too_short, 2},
      {"3-D records with node links", 3, true, "0 0 0 5 1\n0 1 0 5 1", 1000000, 2, PointTable::LoadResult::too_short,
       2},
      {"shortest records without a final line feed", 2, false, "0 0 5\n0 1 5\n0 2 5", 3, 3,
       PointTable::LoadResult::loaded, -1},
      {"an empty list", 2, false, "", 5, 0, PointTable::LoadResult::too_short, 0},
      {"a count the list holds sizes the table alone", 2, false,
       "           0            0        5\n           0            1        5\n", 1, 1, PointTable::LoadResult::loaded,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vornel::testing::TempDir dir;
    vornel::testing::write_file(dir / "sorted.1", c.text);
    PointTable table;
    std::ostringstream out;
    ASSERT_TRUE(table.open_list((dir / "sorted.1").string(), c.dimen, c.node_links, out));
    table.allocate(c.dimen, c.maxverts, c.node_links);
    EXPECT_EQ(table.capacity(), c.capacity);
    std::int64_t failed = -1;
    EXPECT_EQ(table.load(out, failed), c.result);
    EXPECT_EQ(failed, c.failed);
  }
}

TEST(RunSetup, SizesConvertToUors) {
  RunConfig cfg;
  cfg.dangle_size = 0.5;
  cfg.over_size = 2;
  cfg.over_dist = 0.0001;
  cfg.label_opt = 1;
  cfg.labSize = 1.25;
  cfg.dup_flag_size = 2;
  std::ostringstream out;

  SetupValues v;
  v.uor_fact = 10000;
  // At 10000 UOR a master unit, a dangle size of 0.5 gives 5000 on both axes. The duplicate flag's
  // 2 gives 20000 and, on the second axis, 1.2 times that: 24000.
  convert_sizes(cfg, v, out);
  EXPECT_EQ(v.dangle_axes, (Axes{5000, 5000}));
  EXPECT_EQ(v.dup_flag_axes, (Axes{20000, 24000}));

  RunConfig second;
  second.over_size = 2;
  second.over_dist = 0.0001;
  SetupValues w;
  w.uor_fact = 1000;
  convert_sizes(second, w, out);
  // At 1000 UOR, over_size 2 gives 2000 and 3000 (1.5 times). An over_dist of 0.0001 works out to
  // 0.1 UOR yet comes out as 1.
  EXPECT_EQ(w.over_axes, (Axes{2000, 3000}));
  EXPECT_EQ(w.over_size_uor, 2000);
  EXPECT_EQ(w.over_dist_uor, 1);

  RunConfig third;
  third.label_opt = 1;
  third.labSize = 1.25;
  SetupValues x;
  x.uor_fact = 10;
  convert_sizes(third, x, out);
  // A label size of 1.25 at 10 UOR is 12.5, which comes out as 13 on both axes. The same call also
  // fills in the over-flag symbology.
  EXPECT_EQ(x.lab_text_size, (std::array<std::int32_t, 2>{13, 13}));
  EXPECT_EQ(x.flag_sym_over.style, 2);
  EXPECT_EQ(x.flag_sym_over.color, 5);
}

TEST(RunSetup, ColumnsMatchByLeadingCharacters) {
  std::array<char, 20 * 4> names{};
  const char* columns[] = {"mslink", "Xcoord", "X", "dxf_angle2"};
  // Each name sits in a 20-byte slot. snprintf keeps it terminated within that slot, and the array
  // starts zeroed.
  for (int i = 0; i < 4; ++i) std::snprintf(names.data() + 20 * i, 20, "%s", columns[i]);
  // The result is the 1-based slot of the first name that begins with the key, or 0 when there is
  // none. "X" therefore finds Xcoord in slot 2 before the exact "X" in slot 3. With the flag set,
  // "dxf_angle" matches nothing, but without it it matches dxf_angle2 in slot 4.
  EXPECT_EQ(find_column(names.data(), 20, 4, "X", false), 2);
  EXPECT_EQ(find_column(names.data(), 20, 4, "ms", false), 1);
  EXPECT_EQ(find_column(names.data(), 20, 4, "dxf_angle", true), 0);
  EXPECT_EQ(find_column(names.data(), 20, 4, "dxf_angle", false), 4);
  EXPECT_EQ(find_column(names.data(), 20, 4, "Y", false), 0);
}

}  // namespace
