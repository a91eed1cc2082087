/*
 * Pins down the fixed-column text of a point record. format_point_record is checked byte for byte
 * against a table of expected lines, against record_length for each layout, and against a printf
 * reference over edge values and a seeded random sweep. parse_point_record must read back what was
 * formatted, accept positions wider than their column and the shortest possible line, and reject
 * malformed lines with a specific ParseError while leaving the target record unchanged.
 */
#include "pointlist/point_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace vornel::pointlist {
namespace {

// format_point_record fills a buffer of kMaxRecordLength bytes and returns how many it wrote; the
// line feed is part of that text.
std::string format(const RecordLayout& layout, const PointRecord& record) {
  std::array<char, kMaxRecordLength> line{};
  return std::string(line.data(), format_point_record(layout, record, line));
}

// The layouts pair a dimension of 2 or 3 with one of five record kinds, giving ten layouts in all.
constexpr RecordLayout k2dPlain{2, RecordKind::plain};
constexpr RecordLayout k3dPlain{3, RecordKind::plain};
constexpr RecordLayout k2dNode{2, RecordKind::node_link};
constexpr RecordLayout k3dNode{3, RecordKind::node_link};
constexpr RecordLayout k2dFlagged{2, RecordKind::flagged};
constexpr RecordLayout k3dFlagged{3, RecordKind::flagged};
constexpr RecordLayout k2dWeighted{2, RecordKind::weighted};
constexpr RecordLayout k3dWeighted{3, RecordKind::weighted};
constexpr RecordLayout k2dCoords{2, RecordKind::coordinates_only};
constexpr RecordLayout k3dCoords{3, RecordKind::coordinates_only};

struct FormatCase {
  const char* name;
  RecordLayout layout;
  PointRecord record;
  const char* text;
};

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Records list Y, X, Z, position, flag, weight and node link in that order. Coordinates print as
// "%12.2d", so 0 becomes "00", 5 becomes "05" and -1 becomes "-01".
const FormatCase kFormatCases[] = {
    {"zero has two digits", k2dPlain, {0, 0, 0, 0}, "          00           00        0\n"},
    {"small values pad to two digits", k2dPlain, {5, -5, 0, 1024}, "          05          -05     1024\n"},
    {"widest values fill the column", k2dPlain, {kMin, kMax, 0, -1}, " -2147483648   2147483647       -1\n"},
    {"3-D adds Z before the position",
     k3dPlain,
     {10, 20, -1, 512},
     "          10           20          -01      512\n"},
    {"node link after the position",
     k2dNode,
     {1, 2, 0, 36, PointFlag::single, 0, 77},
     "          01           02       36           77\n"},
    {"3-D node link",
     k3dNode,
     {1, 2, 3, 36, PointFlag::single, 0, 77},
     "          01           02           03       36           77\n"},
    {"flag of a first point", k2dFlagged, {1, 2, 0, 36, PointFlag::first}, "          01           02       36 1\n"},
    {"flag of a point element", k2dFlagged, {1, 2, 0, 36, PointFlag::single}, "          01           02       36 0\n"},
    {"last point is the literal 2",
     k3dFlagged,
     {1, 2, 3, 36, PointFlag::last},
     "          01           02           03       36 2\n"},
    {"interior vertex leaves the flag blank",
     k2dFlagged,
     {1, 2, 0, -1, PointFlag::interior},
     "          01           02       -1  \n"},
    {"weight after the flag",
     k2dWeighted,
     {1, 2, 0, 36, PointFlag::first, 9},
     "          01           02       36 1        9\n"},
    {"3-D weighted last point",
     k3dWeighted,
     {1, 2, 3, 36, PointFlag::last, 9},
     "          01           02           03       36 2        9\n"},
    {"weighted interior vertex",
     k2dWeighted,
     {1, 2, 0, -1, PointFlag::interior, 9},
     "          01           02       -1          9\n"},
    {"coordinates only", k2dCoords, {7, 8, 0, 36}, "          07           08\n"},
    {"3-D coordinates only", k3dCoords, {7, 8, 9, 36}, "          07           08           09\n"},
};

TEST(PointRecordFormat, WritesEachVariantByteForByte) {
  for (const auto& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    const std::string text = format(c.layout, c.record);
    EXPECT_EQ(text, c.text);
    if (c.record.flag != PointFlag::interior && c.record.y > kMin) {
      EXPECT_EQ(text.size(), record_length(c.layout));
    }
  }
}

// Each length is a sum of columns plus the line feed. 2-D plain is 12 + 13 + 9 + 1 = 35. Z adds 13
// (48), a node link adds 13, a flag adds 2 (37), and a weight adds the flag plus 9 (46).
// Coordinates only drops the 9-character position, leaving 12 + 13 + 1 = 26.
TEST(PointRecordFormat, RecordLengthsMatchTheSorterSlots) {
  EXPECT_EQ(record_length(k2dPlain), 35u);
  EXPECT_EQ(record_length(k3dPlain), 48u);
  EXPECT_EQ(record_length(k2dNode), 48u);
  EXPECT_EQ(record_length(k3dNode), 61u);
  EXPECT_EQ(record_length(k2dFlagged), 37u);
  EXPECT_EQ(record_length(k3dFlagged), 50u);
  EXPECT_EQ(record_length(k2dWeighted), 46u);
  EXPECT_EQ(record_length(k3dWeighted), 59u);
  EXPECT_EQ(record_length(k2dCoords), 26u);
  EXPECT_EQ(record_length(k3dCoords), 39u);
}

// The columns as printf writes them, field by field: the bytes the sorter,
// the joiner and the scripts have always read.
void append_printf(std::string& line, const char* format, int value) {
  // 32 bytes hold any int in these formats, whose widest output is 13 characters.
  std::array<char, 32> text{};
  const int n = std::snprintf(text.data(), text.size(), format, value);
  line.append(text.data(), static_cast<std::size_t>(n));
}

// The reference builds the columns in order: Y, X, Z in 3-D, the position unless the kind is
// coordinates_only, a flag for flagged and weighted kinds, then the weight, then the node link.
std::string printf_record(const RecordLayout& layout, const PointRecord& r) {
  std::string line;
  line.reserve(kMaxRecordLength);
  append_printf(line, "%12.2d", r.y);
  append_printf(line, " %12.2d", r.x);
  if (layout.dimension == 3) append_printf(line, " %12.2d", r.z);
  if (layout.kind != RecordKind::coordinates_only) append_printf(line, " %8d", r.position);
  if (layout.kind == RecordKind::flagged || layout.kind == RecordKind::weighted) {
    if (r.flag == PointFlag::interior) {
      // An interior vertex gets two blanks in place of a space and a digit, so its line keeps the
      // width of the other flags.
      line += "  ";
    } else {
      append_printf(line, " %1d", static_cast<int>(r.flag));
    }
  }
  if (layout.kind == RecordKind::weighted) append_printf(line, " %8d", r.weight);
  if (layout.kind == RecordKind::node_link) append_printf(line, " %12d", r.node_link);
  return line + "\n";
}

constexpr RecordLayout kAllLayouts[] = {k2dPlain,   k3dPlain,    k2dNode,     k3dNode,   k2dFlagged,
                                        k3dFlagged, k2dWeighted, k3dWeighted, k2dCoords, k3dCoords};

TEST(PointRecordFormat, MatchesPrintfAtEveryDigitCountAndExtreme) {
  // Each side of every digit count, the two-digit precision of the
  // coordinates and the widths the 8-character columns overflow.
  const std::int32_t edges[] = {
      0,        1,         9,         10,         99,         100,        999,         1000,     9999999, 10000000,
      99999999, 100000000, 999999999, 1000000000, kMax - 1,   kMax,       -1,          -9,       -10,     -99,
      -100,     -9999999,  -10000000, -99999999,  -100000000, -999999999, -1000000000, kMin + 1, kMin};
  // Flags beyond the named ones are written as numbers too.
  const PointFlag flags[] = {PointFlag::single,
                             PointFlag::first,
                             PointFlag::last,
                             PointFlag::interior,
                             static_cast<PointFlag>(-128),
                             static_cast<PointFlag>(-1),
                             static_cast<PointFlag>(127)};
  for (const RecordLayout& layout : kAllLayouts) {
    for (const std::int32_t v : edges) {
      for (const PointFlag flag : flags) {
        // X is -v/3 so that it differs from Y and has the opposite sign; e.g. v = 100 gives X =
        // -33.
        const PointRecord record{v, -v / 3, v, v, flag, v, v};
        ASSERT_EQ(format(layout, record), printf_record(layout, record))
            << "dimension " << layout.dimension << ", kind " << static_cast<int>(layout.kind) << ", value " << v;
      }
    }
  }
}

TEST(PointRecordFormat, MatchesPrintfOverAPseudoRandomSweep) {
  // A fixed seed keeps failures repeatable. Half the values are drawn with
  // a random digit count, so short numbers are as common as long ones.
  std::mt19937 random(20261214);
  // Half the draws are a full 32-bit pattern. The other half take the bits modulo a randomly
  // chosen power of ten and then a random sign, so a limit of 1000 yields -999 to 999.
  auto value = [&]() -> std::int32_t {
    const auto bits = static_cast<std::uint32_t>(random());
    if (random() % 2 == 0) return static_cast<std::int32_t>(bits);
    static constexpr std::uint32_t kLimits[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const auto magnitude = static_cast<std::int32_t>(bits % kLimits[random() % std::size(kLimits)]);
    return random() % 2 == 0 ? magnitude : -magnitude;
  };
  for (const RecordLayout& layout : kAllLayouts) {
    for (int i = 0; i < 10000; ++i) {
      // i % 4 cycles the flag through the underlying values 0 to 3.
      const PointRecord record{value(), value(), value(), value(), static_cast<PointFlag>(i % 4), value(), value()};
      ASSERT_EQ(format(layout, record), printf_record(layout, record))
          << "dimension " << layout.dimension << ", kind " << static_cast<int>(layout.kind) << ", record " << i;
    }
  }
}

TEST(PointRecordParse, ReadsBackWhatWasWritten) {
  for (const auto& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    std::string line = format(c.layout, c.record);
    // The line feed is dropped because the parser is given a line without it.
    line.pop_back();
    PointRecord parsed;
    ASSERT_EQ(parse_point_record(c.layout, line, parsed), ParseError::none);
    PointRecord expected = c.record;
    // Fields the layout lacks come back at their defaults: Z is 0 in 2-D, the position is 0 for
    // coordinates-only lines, and the flag is single for kinds without a flag column.
    if (c.layout.dimension == 2) expected.z = 0;
    if (c.layout.kind == RecordKind::coordinates_only) expected.position = 0;
    if (c.layout.kind != RecordKind::flagged && c.layout.kind != RecordKind::weighted)
      expected.flag = PointFlag::single;
    EXPECT_EQ(parsed, expected);
  }
}

TEST(PointRecordParse, PositionsWiderThanTheirColumnSurvive) {
  // " %8d" writes nine digits for positions of 100,000,000 and more; a reader
  // that cut at eight characters would split the position in two.
  const PointRecord big{3, 4, 0, 123456789, PointFlag::single, 0, 55};
  std::string line = format(k2dNode, big);
  line.pop_back();
  PointRecord parsed;
  ASSERT_EQ(parse_point_record(k2dNode, line, parsed), ParseError::none);
  // The node link must survive too, so it is read after the nine-digit position rather than from a
  // fixed offset.
  EXPECT_EQ(parsed, big);
}

TEST(PointRecordParse, NoLineShorterThanTheShortestRecordReads) {
  // The joiner sizes its table by file size over this length: a length too
  // large would call a valid list short, one too small would over-allocate.
  for (const RecordLayout& layout : kAllLayouts) {
    SCOPED_TRACE(record_length(layout));
    const std::size_t length = shortest_record_length(layout);
    std::string tightest;
    while (tightest.size() + 2 < length) tightest += "0 ";
    tightest += "0";
    ASSERT_EQ(tightest.size() + 1, length);
    PointRecord parsed;
    EXPECT_EQ(parse_point_record(layout, tightest, parsed), ParseError::none);
    // One field fewer is the next shorter line of one-digit fields.
    EXPECT_NE(parse_point_record(layout, tightest.substr(2), parsed), ParseError::none);
  }
}

TEST(PointRecordParse, RejectsMalformedLines) {
  struct Case {
    RecordLayout layout;
    const char* line;
    ParseError error;
  } const cases[] = {
      {k2dPlain, "", ParseError::missing_field},
      {k2dPlain, "          01           02", ParseError::missing_field},
      {k3dPlain, "          01           02       36", ParseError::missing_field},
      {k2dPlain, "          01           0x       36", ParseError::bad_number},
      {k2dPlain, "          01           02       36 7", ParseError::trailing_text},
      {k2dPlain, "          01  99999999999       36", ParseError::out_of_range},
      {k2dFlagged, "          01           02       36 5", ParseError::out_of_range},
      {k2dNode, "          01           02       36", ParseError::missing_field},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A failed parse must leave the target record exactly as it was, so every field is compared
    // with the preset record.
    PointRecord untouched{9, 9, 9, 9};
    EXPECT_EQ(parse_point_record(c.layout, c.line, untouched), c.error);
    EXPECT_EQ(untouched, (PointRecord{9, 9, 9, 9}));
  }
}

}  // namespace
}  // namespace vornel::pointlist
