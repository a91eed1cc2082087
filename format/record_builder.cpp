/*
 * Lays out element records in memory form and derives their file form from it. A RecordBuilder
 * starts from a zeroed header. Its body writers append fields little-endian. finish then appends
 * the linkage words, fills the header, converts the record to file form and checks its size. It
 * also resets the builder for the next record. The free functions scale text sizes and unit
 * fractions, read and write the scan-format range, build B-spline component records, and set a
 * complex header's total length in both forms.
 */
#include "format/record_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "format/convert_element.h"
#include "format/element_words.h"
#include "format/scan_format.h"
#include "format/symbology.h"

namespace vornel::format {

namespace {
constexpr std::uint16_t kAttributesPresent = 0x0800;
// The six 32-bit range values end 24 bytes after the range's start.
constexpr std::size_t kRangeEnd = kRangeOffset + 24;
}  // namespace

std::int32_t text_multiplier(double size_uor) {
  // A size of 600 UOR, for example, stores 100,000.
  return static_cast<std::int32_t>(std::llround(size_uor * 1000.0 / 6.0));
}

std::int32_t unit_fraction(double value) {
  // Clamping first keeps the product within int32. For example, 0.5 stores 1,073,741,824 after
  // rounding.
  return static_cast<std::int32_t>(std::llround(std::clamp(value, -1.0, 1.0) * 2147483647.0));
}

UorBox record_range(std::span<const std::uint8_t> record) {
  UorBox box;
  if (record.size() < kRangeEnd) return box;
  std::int64_t low[3], high[3];
  for (std::size_t i = 0; i < 3; ++i) {
    low[i] = from_scan_format(get_long(record.data(), kRangeOffset + 4 * i));
    high[i] = from_scan_format(get_long(record.data(), kRangeOffset + 12 + 4 * i));
  }
  box.add(low[0], low[1], low[2]);
  box.add(high[0], high[1], high[2]);
  return box;
}

void set_record_range(std::span<std::uint8_t> record, const UorBox& range) {
  if (record.size() < kRangeEnd) return;
  for (std::size_t i = 0; i < 3; ++i) {
    // An empty box writes zeros. Otherwise UorBox::clamp brings each coordinate to an int32 before
    // it is put in scan format.
    const std::int32_t low = range.empty() ? 0 : UorBox::clamp(range.low[i]);
    const std::int32_t high = range.empty() ? 0 : UorBox::clamp(range.high[i]);
    put_long(record.data(), kRangeOffset + 4 * i, to_scan_format(low));
    put_long(record.data(), kRangeOffset + 12 + 4 * i, to_scan_format(high));
  }
}

RecordBuilder::RecordBuilder(Dimension dimension) : dimension_(dimension), bytes_(kMemoryBodyOffset, 0) {}

void RecordBuilder::u8(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }

void RecordBuilder::u16(int value) {
  u8(value & 0xFF);
  u8((value >> 8) & 0xFF);
}

void RecordBuilder::i32(std::int64_t value) {
  // The cast to uint32 keeps the low 32 bits. The low word is written first, as the memory form
  // stores longs.
  const auto u = static_cast<std::uint32_t>(value);
  u16(static_cast<int>(u & 0xFFFF));
  u16(static_cast<int>(u >> 16));
}

void RecordBuilder::f64(double value) {
  std::array<std::uint8_t, 8> raw{};
  // The double is copied in host byte order.
  std::memcpy(raw.data(), &value, raw.size());
  bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

void RecordBuilder::zero(std::size_t bytes) { bytes_.insert(bytes_.end(), bytes, 0); }

void RecordBuilder::pad_to_word() {
  if (bytes_.size() % 2 != 0) u8(0);
}

void RecordBuilder::point(const UorPoint& p) {
  i32(p.x);
  i32(p.y);
  if (dimension_ == Dimension::three) i32(p.z);
}

void RecordBuilder::points(std::span<const UorPoint> list) {
  for (const UorPoint& p : list) point(p);
}

void RecordBuilder::vertex_list(std::span<const UorPoint> vertices) {
  u16(static_cast<int>(vertices.size()));
  u16(0);
  points(vertices);
}

void RecordBuilder::rotation(const StoredRotation& r) {
  if (dimension_ == Dimension::three) {
    for (std::int32_t v : r.quaternion) i32(v);
  } else {
    i32(r.angle);
  }
}

void RecordBuilder::text(const TextFields& t) {
  u8(t.font);
  u8(t.justification);
  u16(0);
  i32(text_multiplier(t.width));
  i32(text_multiplier(t.height));
  rotation(t.rotation);
  point(t.origin);
  // The count byte and the characters follow the origin, and the body is then padded to a whole
  // word.
  u8(static_cast<int>(t.characters.size()));
  u8(0);  // no enter-data fields
  for (char ch : t.characters) u8(static_cast<unsigned char>(ch));
  pad_to_word();
}

void RecordBuilder::text_node(const TextNodeFields& n) {
  u16(0);  // total length
  u16(n.components);
  u16(n.node_number);
  u8(255);  // maximum characters per line
  u8(n.longest_line);
  u8(n.font);
  u8(n.justification);
  u16(0);
  i32(n.line_spacing);
  i32(text_multiplier(n.width));
  i32(text_multiplier(n.height));
  rotation(n.rotation);
  point(n.origin);
}

void RecordBuilder::ellipse(double primary, double secondary, const StoredRotation& r,
                            const std::array<double, 3>& origin) {
  f64(primary);
  f64(secondary);
  rotation(r);
  // A 2-D record pads its 4-byte angle with 4 zero bytes before the origin doubles.
  if (dimension_ == Dimension::two) zero(4);
  f64(origin[0]);
  f64(origin[1]);
  if (dimension_ == Dimension::three) f64(origin[2]);
}

void RecordBuilder::bspline_header(const BsplineFields& curve, std::size_t description_words) {
  i32(static_cast<std::int64_t>(description_words));
  // Flag byte: order - 2 in bits 0-3, 0x10 always set, 0x40 when weights are given, 0x80 when
  // closed. An order 4 closed curve with no weights gives 0x92.
  u8((curve.order - 2) | 0x10 | (curve.weights.empty() ? 0 : 0x40) | (curve.closed ? 0x80 : 0));
  u8(curve.curve_type);
  u16(static_cast<int>(curve.poles.size()));
  u16(static_cast<int>(curve.knots.size()));
  u16(0);
}

BuiltRecord RecordBuilder::finish(int type, bool complex_component, const UorBox& range, const RecordAttributes& a,
                                  std::span<const std::uint16_t> linkage_words) {
  // The linkages start where the body ends, and that offset sets the attribute index below.
  const std::size_t linkage_start = bytes_.size();
  for (std::uint16_t w : linkage_words) u16(w);
  const std::size_t words = bytes_.size() / 2;
  std::uint8_t* p = bytes_.data();
  put_word(p, 0,
           static_cast<std::uint16_t>((type << 8) | (a.level & kLevelBits) | (complex_component ? kComplexBit : 0)));
  // Words to follow leave out the first two words. The value is clipped here to fit the word, and
  // the fault is reported after the conversion.
  put_word(p, kWordsToFollowOffset, static_cast<std::uint16_t>(std::min<std::size_t>(words - 2, 0xFFFF)));
  UorBox stored = range;
  // A 2-D record stores zero depth in both corners.
  if (dimension_ == Dimension::two && !stored.empty()) stored.low[2] = stored.high[2] = 0;
  set_record_range(bytes_, stored);
  put_word(p, kGraphicGroupOffset, a.graphic_group);
  // The attribute index is the linkage start in words, less 16. Linkages at byte 40, right after
  // the header, give 4.
  put_word(p, kAttributeIndexOffset, static_cast<std::uint16_t>(linkage_start / 2 - 16));
  put_word(p, kPropertiesOffset,
           static_cast<std::uint16_t>(a.properties | (linkage_words.empty() ? 0 : kAttributesPresent)));
  put_word(p, kMemorySymbologyOffset, encode_symbology({a.style, a.weight, a.color}));

  BuiltRecord built;
  // The builder starts afresh for the next record.
  std::vector<std::uint8_t> memory = std::exchange(bytes_, std::vector<std::uint8_t>(kMemoryBodyOffset, 0));
  // The file form is never longer than the memory form.
  std::vector<std::uint8_t> file(memory.size());
  // The file size is taken before the checks, so a record that is too large still reports its
  // size.
  built.file_bytes = memory_to_file(memory, file, dimension_);
  if (words - 2 > 0xFFFF)
    built.fault = RecordFault::too_many_words;
  else if (built.file_bytes > kMaxElementBytes)
    built.fault = RecordFault::too_large;
  // A faulty record is returned with empty memory and file vectors.
  if (built.fault != RecordFault::none) return built;
  file.resize(built.file_bytes);
  built.file = std::move(file);
  built.memory = std::move(memory);
  return built;
}

std::vector<BuiltRecord> bspline_components(const BsplineFields& curve, const UorBox& range,
                                            const RecordAttributes& attributes, Dimension dimension) {
  std::vector<BuiltRecord> components;
  RecordBuilder poles(dimension);
  poles.vertex_list(curve.poles);
  // The poles go first. Every component is marked complex and carries no linkages.
  components.push_back(poles.finish(element::bspline_pole, true, range, attributes, {}));
  for (const auto& [type, values] :
       {std::pair{element::bspline_knot, curve.knots}, std::pair{element::bspline_weight, curve.weights}}) {
    // Building stops after the first faulty component, and that component is still returned as the
    // last one.
    if (components.back().fault != RecordFault::none) break;
    // Empty knots or weights produce no record.
    if (values.empty()) continue;
    RecordBuilder fractions(dimension);
    for (double v : values) fractions.i32(unit_fraction(v));
    components.push_back(fractions.finish(type, true, range, attributes, {}));
  }
  return components;
}

void set_complex_total_length(std::span<std::uint8_t> header_file, std::span<std::uint8_t> header_memory,
                              std::size_t component_file_bytes) {
  // The total counts the header's and the components' file words, less the 19 uncounted header
  // words. A 36-byte header with 64 component bytes gives 50 - 19 = 31.
  const auto total =
      static_cast<std::uint16_t>((header_file.size() + component_file_bytes) / 2 - kComplexUncountedWords);
  if (header_file.size() >= kComplexTotalLengthOffset + 2)
    put_word(header_file.data(), kComplexTotalLengthOffset, total);
  // In memory form the total sits 4 bytes further on, at the start of the body.
  if (header_memory.size() >= kMemoryBodyOffset + 2) put_word(header_memory.data(), kMemoryBodyOffset, total);
}

}  // namespace vornel::format
