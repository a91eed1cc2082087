#pragma once
// The symbology word of an element header: bits 0-2 line style, bits 3-7
// weight, bits 8-15 color. The memory form holds it at byte 36, the file
// form at byte 34.

#include <cstdint>

namespace vornel::format {

struct LineSymbology {
  int style = 0;   // 0-7
  int weight = 0;  // 0-31
  int color = 0;   // 0-255
  friend constexpr bool operator==(const LineSymbology&, const LineSymbology&) = default;
};

constexpr LineSymbology decode_symbology(std::uint16_t word) { return {word & 0x7, (word >> 3) & 0x1F, word >> 8}; }

// Values beyond their bits are cut to them.
constexpr std::uint16_t encode_symbology(const LineSymbology& s) {
  return static_cast<std::uint16_t>((s.style & 0x7) | ((s.weight & 0x1F) << 3) | ((s.color & 0xFF) << 8));
}

}  // namespace vornel::format
