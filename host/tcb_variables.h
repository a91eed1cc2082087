#pragma once
// The host's TCB layout as clients see it by name: each variable's TCB
// offset, type and element size. The table is shipped to clients in
// dgnhost.rsc (resource "UcmV" 1).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/design_header.h"

namespace vornel::host {

// Offsets of our TCB beyond those the client reads directly (tcb_layout.h).
// The unit and origin values sit where the design header's control block
// image keeps them, in the memory form (little-endian, IEEE doubles).
namespace tcb_offset {
inline constexpr std::size_t kSubunitsPerMaster = format::design_header::kSubunitsPerMaster;  // 32-bit
inline constexpr std::size_t kUorsPerSubunit = format::design_header::kUorsPerSubunit;        // 32-bit
inline constexpr std::size_t kMasterUnitName = format::design_header::kMasterUnitName;        // 2 characters
inline constexpr std::size_t kSubUnitName = format::design_header::kSubUnitName;              // 2 characters
inline constexpr std::size_t kGlobalOrigin = format::design_header::kGlobalOrigin;            // 3 doubles, X Y Z
inline constexpr std::size_t kGraphicGroup = 1336;  // 16-bit next graphic group number
}  // namespace tcb_offset

struct TcbVariable {
  const char* name;          // at most 6 characters
  std::uint8_t type;         // 1: readable by clients
  std::uint32_t offset;
  std::uint32_t format;      // bits 0-3 element size code, bits 4-15 element count
};

// Element size codes of the format word.
inline constexpr std::uint32_t kSize1 = 1, kSize2 = 2, kSize4 = 3, kSize8 = 4;
constexpr std::uint32_t format_word(std::uint32_t size_code, std::uint32_t count) {
  return size_code | (count << 4);
}

std::span<const TcbVariable> tcb_variables();

// The "UcmV" resource: a 4-byte head (second word the entry count), then a
// 20-byte record per variable.
std::vector<std::uint8_t> tcb_variable_resource();

}  // namespace vornel::host
