#pragma once
// The TCB variable table as the host publishes it to the library, in the
// resource "UcmV" 1 of dgnhost.rsc: which bytes of the TCB hold a variable.
//
//   head    4 bytes: second 16-bit word the record count
//   record  20 bytes each:
//     0-6   name, NUL-padded (at most 6 characters)
//     7     type (only type 1 can be read by clients)
//     8-11  TCB offset (32-bit)
//     12-15 format word: bits 0-3 element size code, bits 4-15 element count

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornel::protocol {

inline constexpr std::uint32_t kTcbVariableResourceType = 0x55636D56;  // "UcmV"
inline constexpr std::uint32_t kTcbVariableResourceId = 1;
inline constexpr std::uint8_t kTcbVariableReadable = 1;

struct TcbVariableRecord {
  std::string name;
  std::uint8_t type;
  std::uint32_t offset;
  std::uint32_t format;
};

// Element size codes of the format word.
inline constexpr std::uint32_t kElementSize1 = 1, kElementSize2 = 2, kElementSize4 = 3, kElementSize8 = 4;
constexpr std::uint32_t format_word(std::uint32_t size_code, std::uint32_t count) { return size_code | (count << 4); }
// Bytes of one element of a format word's size code.
std::uint16_t element_size(std::uint32_t format_word);
constexpr std::uint32_t element_count(std::uint32_t format_word) { return (format_word >> 4) & 0xfff; }

std::vector<std::uint8_t> encode_tcb_variables(std::span<const TcbVariableRecord> records);
// False when the resource is shorter than its count says.
bool decode_tcb_variables(std::span<const std::uint8_t> resource, std::vector<TcbVariableRecord>& records);

}  // namespace vornel::protocol
