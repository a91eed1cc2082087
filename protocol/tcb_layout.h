#pragma once
// The host's terminal control block (TCB): a shared object of 8912 bytes.
// Fields the client reads or writes directly; the rest of the layout is the
// host's, published through the TCB variable table in dgnhost.rsc.

#include "protocol/field.h"

#include <cstddef>
#include <cstdint>

namespace vornel::protocol {

inline constexpr std::size_t kTcbBytes = 8912;
inline constexpr Field<std::uint16_t> kTcbActiveClass{1414};      // low 4 bits
inline constexpr Field<std::uint32_t> kTcbActiveSymbology{1416};  // style 0-2, weight 3-7, color 8-15
inline constexpr Field<std::int16_t> kTcbDimension{4072};         // 3 for a 3-D file
inline constexpr Field<std::int32_t> kTcbIpcKey{5168};            // written by a joining client
inline constexpr Field<std::int32_t> kTcbLineStyle{7776};         // active user-defined line style
inline constexpr Field<std::int32_t> kTcbHostProcessId{8904};     // so joining clients can watch the host

}  // namespace vornel::protocol
