#pragma once
// The TCB variable table: which bytes of the host's TCB hold a variable,
// found by the variable's Radix-50 name. Loaded from the host's resource file
// at open time.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vornel::client {

struct TcbVariableEntry {
  std::array<std::uint16_t, 2> name{};  // Radix-50
  std::uint16_t offset = 0;
  std::uint16_t type = 0;  // only type 1 can be read
  std::uint16_t size = 0;  // bytes
};

// Decodes the "UcmV" resource into entries. False, with `table` left as it
// was, when the resource is short or a name is not Radix-50.
bool decode_tcb_variables(std::span<const std::uint8_t> resource, std::vector<TcbVariableEntry>& table);

}  // namespace vornel::client
