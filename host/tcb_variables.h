#pragma once
// The host's TCB layout as clients see it by name: each variable's TCB
// offset, type and element size. The table is shipped to clients in
// dgnhost.rsc.

#include "protocol/tcb_variable_record.h"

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

std::span<const protocol::TcbVariableRecord> tcb_variables();

// The "UcmV" resource of the table.
std::vector<std::uint8_t> tcb_variable_resource();

}  // namespace vornel::host
