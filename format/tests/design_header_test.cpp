// The design header: where its fields lie, both dimension marks, and which
// first words start a design file.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "format/design_header.h"
#include "format/element_words.h"
#include "format/vax_double.h"

namespace vornel::format {
namespace {

// Writes a 3-D header, checks raw offsets, reads it back, then rewrites it as 2-D; the names sit
// at bytes 1120 to 1123 and the second origin value at 1248 as a VAX double.
TEST(DesignHeader, FieldsLieWhereOtherSoftwareReadsThem) {
  DesignHeaderFields fields;
  fields.dimension = Dimension::three;
  fields.subunits_per_master = 12;
  fields.uors_per_subunit = 80000;
  fields.master_unit_name = {'f', 't'};
  fields.sub_unit_name = {'i', 'n'};
  fields.global_origin = {-1.5e9, 2.25, 7.0};
  std::array<std::uint8_t, design_header::kElementBytes> header{};
  write_design_header(header, fields);

  EXPECT_EQ(get_word(header.data(), 0), 0x09C8);  // type 9, level 8, both 3-D bits
  // 766 words to follow make a (766 + 2) * 2 = 1536-byte record.
  EXPECT_EQ(get_word(header.data(), 2), 766);
  EXPECT_EQ(get_file_long(header.data(), 1112), 12u);
  EXPECT_EQ(get_file_long(header.data(), 1116), 80000u);
  EXPECT_EQ(header[1120], 'f');
  EXPECT_EQ(header[1123], 'n');
  // Byte 1214 holds 0x40 for 3-D and 0 for 2-D, as the rewrite below checks.
  EXPECT_EQ(header[1214], 0x40);
  EXPECT_EQ(vax_to_ieee(std::span(header).subspan<1248, 8>()), 2.25);

  const DesignHeaderFields read = read_design_header(header);
  EXPECT_EQ(read.dimension, Dimension::three);
  EXPECT_EQ(read.subunits_per_master, 12);
  EXPECT_EQ(read.uors_per_subunit, 80000);
  EXPECT_EQ(read.master_unit_name, fields.master_unit_name);
  EXPECT_EQ(read.sub_unit_name, fields.sub_unit_name);
  EXPECT_EQ(read.global_origin, fields.global_origin);

  fields.dimension = Dimension::two;
  write_design_header(header, fields);
  EXPECT_EQ(get_word(header.data(), 0), 0x0908);
  EXPECT_EQ(header[1214], 0);
  EXPECT_EQ(read_design_header(header).dimension, Dimension::two);
}

TEST(DesignHeader, ShortHeaderReadsAsDefaults) {
  std::array<std::uint8_t, design_header::kElementBytes> header{};
  write_design_header(header, {Dimension::three, 5, 6, {}, {}, {1, 2, 3}});
  // One byte short of the control block end, the written 5 and 3-D are lost and the defaults 1 and
  // 2-D come back; the full block reads 5.
  const DesignHeaderFields cut = read_design_header(std::span(header).first(design_header::kControlBlockEnd - 1));
  EXPECT_EQ(cut.subunits_per_master, 1);
  EXPECT_EQ(cut.dimension, Dimension::two);
  EXPECT_EQ(read_design_header(std::span(header).first(design_header::kControlBlockEnd)).subunits_per_master, 5);
}

TEST(DesignHeader, FirstWordsThatStartADesignFile) {
  struct Case {
    std::uint16_t first_word;
    bool starts;
  };
  // Types 9 and 5 with low byte 0x08, 0x48 or 0xC8 start a file; another low byte, the top bit
  // set, 0 or 0xFFFF do not.
  const Case cases[] = {{0x0908, true},  {0x09C8, true},  {0x0948, true},  {0x0508, true},  {0x05C8, true},
                        {0x0907, false}, {0x0301, false}, {0x8908, false}, {0x0000, false}, {0xFFFF, false}};
  for (const Case& c : cases) EXPECT_EQ(is_design_file_start(c.first_word), c.starts) << std::hex << c.first_word;
}

}  // namespace
}  // namespace vornel::format
