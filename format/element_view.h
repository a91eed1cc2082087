#pragma once
// A typed view of one element record in memory form: its header fields by
// name. The view reads only within the bytes it is given; a field that lies
// beyond them reads as 0. Callers hand over the record (clipped to its
// words-to-follow, see record_bytes) or the buffer they hold it in.
//
// The memory-form header every record begins with (byte offsets):
//   0   first word: level (bits 0-5), complex (7), type (8-14), deleted (15)
//   2   words to follow
//   4   range: x, y, z low, x, y, z high, 32-bit each in scan format
//   28  graphic group
//   30  attribute index: linkages from word (index + 16)
//   32  properties: class in bits 0-3
//   36  symbology (32-bit in memory form; see symbology.h)
//   40  type-specific body

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/element_header.h"
#include "format/linkages.h"
#include "format/symbology.h"

namespace vornel::format {

// The bytes of the record that begins `bytes`: as far as its words-to-follow
// and `bytes` reach.
std::span<const std::uint8_t> record_bytes(std::span<const std::uint8_t> bytes);

class ElementView {
 public:
  ElementView() = default;
  explicit ElementView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // The same element clipped to its record.
  ElementView record() const { return ElementView(record_bytes(bytes_)); }
  // Whether the bytes hold the whole header, up to the body.
  bool has_header() const { return bytes_.size() >= kMemoryBodyOffset; }

  std::uint16_t first_word() const { return word_at(0); }
  [[nodiscard]] int type() const { return element_type(first_word()); }
  [[nodiscard]] int level() const { return element_level(first_word()); }
  bool deleted() const { return is_deleted(first_word()); }
  bool complex_component() const { return is_complex_component(first_word()); }
  std::uint16_t words_to_follow() const { return word_at(kWordsToFollowOffset); }

  // Range value 0-5 (x, y, z low, then high), decoded from scan format.
  std::int32_t range_value(std::size_t index) const;
  // A range value's stored word pair put in order with bit 31 cleared: the
  // form the elevation tests and the element list read.
  std::int32_t range_in_order(std::size_t index) const;

  std::uint16_t graphic_group() const { return word_at(kGraphicGroupOffset); }
  // Words from the header's start to the linkages, less 16.
  std::uint16_t attribute_index() const { return word_at(kAttributeIndexOffset); }
  std::uint16_t properties() const { return word_at(kPropertiesOffset); }
  [[nodiscard]] int element_class() const { return properties() & 0x0F; }
  std::uint16_t symbology_word() const { return word_at(kMemorySymbologyOffset); }
  LineSymbology symbology() const { return decode_symbology(symbology_word()); }
  LinkageArea linkage_area() const { return format::linkage_area(bytes_); }

  // Raw access for the body decoders: 0 beyond the bytes.
  std::uint8_t byte_at(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  std::uint16_t word_at(std::size_t offset) const;
  std::uint32_t long_at(std::size_t offset) const;
  double double_at(std::size_t offset) const;
  bool holds(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace vornel::format
