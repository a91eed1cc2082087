// The direct reader on well-formed files: criteria, positions, modes, the
// flush hook and the statuses of dfrset and reqele.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "client/reader/design_reader.h"
#include "client/reader/flush_hook.h"
#include "client/reader/tests/design_fixture.h"
#include "format/design_header.h"
#include "format/element_words.h"

namespace vornel::client {
namespace {

using testing::DesignFixture;
using testing::offset_of;
using testing::scan_position;

// Type t is tested by bit t-1 of the mask, so bits 2, 3, 10 and 11 give the four types named.
constexpr std::uint16_t kLinearTypes[4] = {0x0C0C, 0, 0, 0};  // types 3, 4, 11, 12

// One reqele result. The fields start at -1 or zero so that a field reqele never wrote stands out;
// element holds up to 800 words.
struct Read {
  std::int16_t status = -1;
  std::int16_t level = -1;
  std::int16_t type = -1;
  std::uint16_t properties = 0;
  std::uint16_t symbology = 0;
  ScanPosition position;
  std::uint16_t graphic_group = 0;
  std::array<std::int32_t, 6> range{};
  std::int32_t total_words = 0;
  std::array<std::uint16_t, 800> element{};
};

// max_words is passed to reqele by pointer and limits how many words it copies into element.
Read next(std::int32_t max_words = 800) {
  Read r;
  std::int16_t status = -1;
  // A null cell-value pointer means that output is not asked for.
  r.status = reqele(r.element.data(), &max_words, &status, &r.level, &r.type, nullptr, &r.properties, &r.symbology,
                    &r.position, &r.graphic_group, r.range.data(), &r.total_words);
  // reqele reports the same status twice, through the pointer and as its return value; the test
  // checks that the two agree.
  EXPECT_EQ(status, r.status);
  return r;
}

class Reader : public ::testing::Test {
 protected:
  // Each test starts from a reader with no file and no criteria, because the reader's state
  // persists across calls.
  void SetUp() override { reset_design_reader(); }
  void TearDown() override {
    reset_design_reader();
    // The hook is cleared so that a hook a test installed does not run in later tests.
    set_host_flush_hook(nullptr);
  }
  std::int16_t open(const DesignFixture& f) {
    std::int16_t status = -1;
    // Only the file name is given, so every criterion stays at its default.
    return dfrset(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, f.path().c_str(), &status, nullptr);
  }
};

// The deleted linestring, the cell (type 2) and its ellipse do not pass the type mask, so the
// first element delivered is the line, which is top-level element 2.
TEST_F(Reader, LinearTypeMaskSkipsDeletedAndOtherTypes) {
  DesignFixture f(R"(
linestring level=5 deleted : 0 0 10 10
cell name=A origin=0,0 {
  ellipse level=2 origin=0,0 axes=5,5
}
line level=9 color=4 weight=3 style=2 class=1 gg=12 : 100 200 300 400
)");
  ASSERT_EQ(open(f), 0);
  std::int16_t status = -1;
  // A call without a path keeps the open file and changes only the criteria.
  dfrset(nullptr, nullptr, kLinearTypes, nullptr, nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  const Read r = next();
  ASSERT_EQ(r.status, kReqeleOk);
  EXPECT_EQ(r.type, 3);
  EXPECT_EQ(r.level, 9);
  EXPECT_EQ(offset_of(r.position), f.offset(2));
  // Comparing the word as well checks that the position is reported in block-and-word form, not as
  // a bare offset.
  EXPECT_EQ(r.position.word, scan_position(f.offset(2)).word);
  EXPECT_EQ(r.total_words, 28);  // file words-to-follow 24, +2 growth, +2
  EXPECT_EQ(r.properties & 0xF, 1);
  // The line's style 2 sits in the low three bits, weight 3 starts at bit 3 and colour 4 starts at
  // bit 8.
  EXPECT_EQ(r.symbology, 2 | (3 << 3) | (4 << 8));
  EXPECT_EQ(r.graphic_group, 12);
  // The range is low x, y, z and then high x, y, z; a 2-D line has z 0 at both ends.
  EXPECT_EQ(r.range, (std::array<std::int32_t, 6>{100, 200, 0, 300, 400, 0}));
  EXPECT_EQ(r.element[1], 26);    // memory words-to-follow
  EXPECT_EQ(r.element[24], 300);  // end point x at byte 48
  // Reading again after the end returns the same status; the reader stays at the end.
  EXPECT_EQ(next().status, kReqeleEndOfDesign);
  EXPECT_EQ(next().status, kReqeleEndOfDesign);
}

// One row per criterion. Each row tests a single line element and says whether reqele should
// deliver it.
struct CriteriaCase {
  const char* name;
  const char* element;
  // dfrset arguments; null leaves the test off.
  std::optional<std::array<std::uint16_t, 4>> level_mask;
  std::optional<std::uint16_t> class_mask;
  std::optional<std::array<std::uint16_t, 2>> properties;
  std::optional<std::uint16_t> graphic_group;
  std::optional<std::array<std::int32_t, 6>> range;
  bool delivered;
};

// Level l is tested by bit l-1 of the four-word mask, and level 0 by bit 63, the top bit of the
// last word. Class c is tested by bit c, so mask 5 (bits 0 and 2) passes class 2 and rejects class
// 1.
TEST_F(Reader, CriteriaTable) {
  const std::array<std::uint16_t, 4> all = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const std::array<std::uint16_t, 4> no_64 = {0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF};
  // Only bit 9 is set, so only level 10 passes.
  const std::array<std::uint16_t, 4> level_10 = {0x0200, 0, 0, 0};
  const CriteriaCase cases[] = {
      {"level 0 passes with bit 63", "line level=0 : 0 0 1 1", all, {}, {}, {}, {}, true},
      {"level 0 fails without bit 63", "line level=0 : 0 0 1 1", no_64, {}, {}, {}, {}, false},
      {"level 10 in mask", "line level=10 : 0 0 1 1", level_10, {}, {}, {}, {}, true},
      {"level 11 not in mask", "line level=11 : 0 0 1 1", level_10, {}, {}, {}, {}, false},
      {"class 1 vs mask 5", "line class=1 : 0 0 1 1", {}, std::uint16_t{5}, {}, {}, {}, false},
      {"class 1 vs all classes", "line class=1 : 0 0 1 1", {}, std::uint16_t{0xFFFF}, {}, {}, {}, true},
      {"class 2 vs mask 5", "line class=2 : 0 0 1 1", {}, std::uint16_t{5}, {}, {}, {}, true},
      {"properties match",
       "line props=0x4000 : 0 0 1 1",
       {},
       {},
       std::array<std::uint16_t, 2>{0x4000, 0x4000},
       {},
       {},
       true},
      {"properties differ", "line : 0 0 1 1", {}, {}, std::array<std::uint16_t, 2>{0x4000, 0x4000}, {}, {}, false},
      {"graphic group equal", "line gg=5 : 0 0 1 1", {}, {}, {}, std::uint16_t{5}, {}, true},
      {"graphic group differs", "line gg=6 : 0 0 1 1", {}, {}, {}, std::uint16_t{5}, {}, false},
      {"graphic group 0 turns the test off", "line gg=6 : 0 0 1 1", {}, {}, {}, std::uint16_t{0}, {}, true},
      {"range overlaps",
       "line : 0 0 100 100",
       {},
       {},
       {},
       {},
       std::array<std::int32_t, 6>{100, 100, -1, 200, 200, 1},
       true},
      {"range touches only below",
       "line : -100 -100 -1 -1",
       {},
       {},
       {},
       {},
       std::array<std::int32_t, 6>{0, 0, -1, 200, 200, 1},
       false},
      {"negative range overlaps",
       "line : -300 -300 -200 -200",
       {},
       {},
       {},
       {},
       std::array<std::int32_t, 6>{-250, -250, 0, -240, -240, 0},
       true},
  };
  for (const CriteriaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader is reset and a fresh file is made for each row, so criteria from one row cannot
    // carry over into the next.
    reset_design_reader();
    DesignFixture f(c.element);
    std::int16_t status = -1;
    // Every row restricts the scan to type 3, the type of its line.
    const std::uint16_t line_type[4] = {0x0004, 0, 0, 0};
    // An empty optional becomes a null pointer, which leaves that test off.
    dfrset(nullptr, c.level_mask ? c.level_mask->data() : nullptr, line_type,
           c.graphic_group ? &*c.graphic_group : nullptr, c.properties ? c.properties->data() : nullptr,
           c.class_mask ? &*c.class_mask : nullptr, c.range ? c.range->data() : nullptr, f.path().c_str(), &status,
           nullptr);
    ASSERT_EQ(status, 0);
    // One line per file: it is either the first element delivered or the scan reaches the end.
    EXPECT_EQ(next().status, c.delivered ? kReqeleOk : kReqeleEndOfDesign);
  }
}

TEST_F(Reader, DefaultsDeliverEveryElementIncludingComponents) {
  DesignFixture f(R"(
chain level=3 {
  linestring level=3 : 0 0 5 5
  line level=3 : 5 5 9 9
}
text level=4 origin=1,1 size=10,10 : "x"
cell name=ABCDEF origin=0,0 {
  line level=3 : 0 0 1 1
}
)");
  ASSERT_EQ(open(f), 0);
  std::vector<int> types;
  std::int32_t cell_value = 0;
  // Reads until reqele reports anything other than success, normally the end of the design.
  for (;;) {
    std::array<std::uint16_t, 800> element{};
    const std::int32_t max_words = 800;
    std::int16_t type = 0;
    // max_words is const here: reqele only reads it.
    if (reqele(element.data(), &max_words, nullptr, nullptr, &type, &cell_value, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr) != kReqeleOk) {
      break;
    }
    types.push_back(type);
    if (type == 2) {
      // The cell value of a cell header is its name, the 32-bit value at byte 44.
      EXPECT_EQ(static_cast<std::uint32_t>(cell_value), element[22] | (static_cast<std::uint32_t>(element[23]) << 16));
      EXPECT_NE(cell_value, 0);
    }
  }
  // The 9 comes ahead of the six described elements. Each header (chain 12, cell 2) is followed by
  // its components, so defaults skip nothing.
  EXPECT_EQ(types, (std::vector<int>{9, 12, 4, 3, 17, 2, 3}));
}

TEST_F(Reader, ComplexHandlingFollowsTheHeader) {
  DesignFixture f(R"(
chain level=3 {
  linestring level=9 : 0 0 5 5
  line level=9 : 5 5 9 9
}
chain level=5 {
  linestring level=3 : 0 0 5 5
}
linestring level=3 : 0 0 1 1
)");
  const std::uint16_t level_3[4] = {0x0004, 0, 0, 0};
  const std::uint16_t chains_and_strings[4] = {0x0808, 0, 0, 0};  // types 4 and 12
  // With complex set to 1, a header that passes brings all its components regardless of their
  // level or type, and a header that fails takes its components with it. With 0, every element is
  // tested on its own.
  for (const std::uint16_t complex : {std::uint16_t{1}, std::uint16_t{0}}) {
    SCOPED_TRACE(complex);
    reset_design_reader();
    std::int16_t status = -1;
    dfrset(nullptr, level_3, chains_and_strings, nullptr, nullptr, nullptr, nullptr, f.path().c_str(), &status,
           &complex);
    std::vector<std::pair<int, int>> seen;  // type, level
    for (Read r = next(); r.status == kReqeleOk; r = next()) seen.emplace_back(r.type, r.level);
    // The level-9 linestring and the type-3 line pass only as components of the level-3 chain. The
    // level-3 linestring inside the level-5 chain is dropped with its header.
    const std::vector<std::pair<int, int>> with = {{12, 3}, {4, 9}, {3, 9}, {4, 3}};
    // Each element is tested alone: the level-3 chain passes, its level-9 components fail, the
    // level-5 chain fails, and both level-3 linestrings pass.
    const std::vector<std::pair<int, int>> without = {{12, 3}, {4, 3}, {4, 3}};
    EXPECT_EQ(seen, complex ? with : without);
  }
}

// Either mark of the header makes the file 3-D: bits 6 and 7 of its first
// word, or bit 0x40 of byte 1214 (the one other writers set). The open
// decides it for direct reads, the header element again for a scan.
TEST_F(Reader, ThreeDimensionalFileUsesThreeDimensionalLayouts) {
  DesignFixture f(R"(dimension 3
line level=1 : 1 2 3 4 5 6
)");
  // The fixture's `dimension 3` file must carry the byte mark, so that the cases below start from
  // a real 3-D file.
  ASSERT_EQ(f.bytes()[format::design_header::kDimensionFlags] & format::design_header::kThreeDimensionalByteBit, 0x40);
  // The first words differ only in bits 6 and 7 (0xC0), and the byte either has 0x40 set or is
  // clear, giving one case per mark and one with both.
  struct Case {
    const char* marks;
    std::uint16_t first_word;
    std::uint8_t dimension_byte;
  } cases[] = {
      {"both", 0x09C8, 0x40},
      {"first word only", 0x09C8, 0x00},
      {"control block byte only", 0x0908, 0x40},
  };
  for (const Case& c : cases) {
    for (const std::int16_t direct : {std::int16_t{0}, std::int16_t{1}}) {
      SCOPED_TRACE(std::string(c.marks) + (direct != 0 ? ", direct" : ", scan"));
      // The header is changed in place and rewritten before every read, and the reader is reset
      // and the file reopened, so each case is judged by its own marks.
      format::put_word(f.bytes().data(), 0, c.first_word);
      f.bytes()[format::design_header::kDimensionFlags] = c.dimension_byte;
      f.write();
      reset_design_reader();
      ASSERT_EQ(open(f), 0);
      const ScanPosition line = scan_position(f.offset(0));
      std::int16_t status = -1;
      dfrset(direct != 0 ? &line : nullptr, nullptr, kLinearTypes, nullptr, nullptr, nullptr, nullptr, nullptr, &status,
             nullptr);
      // 0 keeps scan mode and 1 selects direct mode; with a null position in scan mode the scan
      // starts from the beginning.
      search(&direct);
      const Read r = next();
      ASSERT_EQ(r.status, kReqeleOk);
      EXPECT_EQ(r.element[26], 4);  // end point x at byte 52
      EXPECT_EQ(r.element[30], 6);  // end point z at byte 60
      // The line's described numbers are the start (1, 2, 3) and the end (4, 5, 6), so the range
      // equals them in order.
      EXPECT_EQ(r.range, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
    }
  }
}

TEST_F(Reader, DirectModeReadsAtThePositionAndAdvances) {
  DesignFixture f(R"(
line level=1 : 0 0 1 1
arc level=2 origin=0,0 axes=10,10 start=0 sweep=90
line level=3 : 0 0 1 1
)");
  ASSERT_EQ(open(f), 0);
  // Direct mode reads the element at this position. Each read then moves on to the element after
  // it, and no criteria are set here.
  const ScanPosition at = scan_position(f.offset(0));
  std::int16_t status = -1;
  dfrset(&at, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  const std::int16_t direct = 1;
  search(&direct);
  EXPECT_EQ(next().level, 1);
  const Read arc = next();
  EXPECT_EQ(arc.status, kReqeleOk);
  EXPECT_EQ(arc.level, 2);
  EXPECT_EQ(offset_of(arc.position), f.offset(1));
  // A 2-D arc grows by 4 words: the next element lies at 2 x wtf - 4 bytes.
  EXPECT_EQ(f.offset(2) - f.offset(1), 2u * arc.element[1] - 4);
  EXPECT_EQ(next().level, 3);
  // Once past the last element, direct mode reports the end of the design.
  const Read end = next();
  EXPECT_EQ(end.status, kReqeleEndOfDesign);
  EXPECT_EQ(next().status, kReqeleEndOfDesign);  // nothing moved

  // Too small a buffer: status 2, the first max_words words are copied.
  const ScanPosition second = scan_position(f.offset(1));
  dfrset(&second, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  // The arc is longer than 10 words, so the read is cut short.
  const Read cut = next(10);
  EXPECT_EQ(cut.status, kReqeleTooLong);
  // Word 1 lies within the first 10 words, so it matches the full read of the arc.
  EXPECT_EQ(cut.element[1], arc.element[1]);
  EXPECT_EQ(cut.element[10], 0);  // beyond the 10 words: untouched

  // Back to scan mode: the scan restarts at the start position.
  const std::int16_t scan = 0;
  search(&scan);
  // The last dfrset set the start position to the arc, so the scan returns the arc and then the
  // third line, and the level-1 line is skipped.
  EXPECT_EQ(next().level, 2);
  EXPECT_EQ(next().level, 3);
}

TEST_F(Reader, OpenStatuses) {
  std::int16_t status = 0;
  // The open fails with -2, which is both returned and stored in status, and no file stays open
  // for reqele.
  EXPECT_EQ(
      dfrset(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "/nonexistent/none.dgn", &status, nullptr),
      -2);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(next().status, kReqeleNoFile);

  DesignFixture f("line : 0 0 1 1");
  struct Case {
    const char* name;
    std::uint16_t first_word;
    // A size of 0 or more cuts the file to that many bytes.
    long size;  // -1: keep the whole file
    std::int16_t status;
  };
  // Files whose first word is not a header, and files shorter than 128 bytes, fail with 3. Bit 6
  // alone, or a type-5 header, still opens.
  const Case cases[] = {
      {"2-D header", 0x0908, -1, 0}, {"3-D header", 0x09C8, -1, 0},  {"type 5 header", 0x0508, -1, 0},
      {"bit 6 only", 0x0948, -1, 0}, {"wrong level", 0x0907, -1, 3}, {"a line first", 0x0301, -1, 3},
      {"127 bytes", 0x0908, 127, 3}, {"128 bytes", 0x0908, 128, 0},  {"empty", 0x0908, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a copy of the valid file's bytes, so the rows do not affect one another.
    auto bytes = f.bytes();
    format::put_word(bytes.data(), 0, c.first_word);
    if (c.size >= 0) bytes.resize(static_cast<std::size_t>(c.size));
    // A fixture from an empty description supplies only a fresh directory and path; its bytes are
    // replaced before it is written.
    DesignFixture g("");
    g.bytes() = bytes;
    g.write();
    EXPECT_EQ(dfrset(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, g.path().c_str(), &status, nullptr),
              c.status);
    // A failed open leaves no file behind, so reqele has nothing to read.
    if (c.status != 0) {
      EXPECT_EQ(next().status, kReqeleNoFile);
    }
  }
}

int flushes = 0;
// Returning true reports that the host flushed.
bool counting_hook() {
  ++flushes;
  return true;
}

TEST_F(Reader, FlushHookRunsBeforeOpenAndEveryReadAndRefreshesTheWindow) {
  DesignFixture f(R"(
line level=1 : 0 0 1 1
line level=2 : 0 0 1 1
)");
  flushes = 0;
  set_host_flush_hook(counting_hook);
  ASSERT_EQ(open(f), 0);
  // Opening a file flushes once, before the file is read.
  EXPECT_EQ(flushes, 1);
  const std::uint16_t line_type[4] = {0x0004, 0, 0, 0};
  std::int16_t status = -1;
  dfrset(nullptr, nullptr, line_type, nullptr, nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  EXPECT_EQ(flushes, 1);  // no path: no flush
  EXPECT_EQ(next().level, 1);
  // Every reqele call flushes once before it reads.
  EXPECT_EQ(flushes, 2);
  // The host rewrites the second line's level; after the flush the reader
  // sees the new data rather than its buffered copy.
  auto& bytes = f.bytes();
  // Rewrites the second line's first word with type 3 in the high byte and level 7 in the low
  // byte, as a host would on disk.
  format::put_word(bytes.data(), f.offset(1), static_cast<std::uint16_t>((3 << 8) | 7));
  f.write();
  // Level 7 comes from the rewritten file, so the flush made the reader drop what it had already
  // read from the earlier copy.
  EXPECT_EQ(next().level, 7);
  EXPECT_EQ(flushes, 3);
}

}  // namespace
}  // namespace vornel::client
