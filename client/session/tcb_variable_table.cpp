/*
 * Builds TCB variable entries from the decoded resource records, encoding each name to Radix-50
 * and working out its byte size from the record's format. Entries are collected in a local vector,
 * and the caller's table is replaced only when every record converts.
 */
#include "client/session/tcb_variable_table.h"

#include "format/radix50.h"
#include "protocol/tcb_variable_record.h"

namespace vornel::client {

bool decode_tcb_variables(std::span<const std::uint8_t> resource, std::vector<TcbVariableEntry>& table) {
  std::vector<protocol::TcbVariableRecord> records;
  if (!protocol::decode_tcb_variables(resource, records)) return false;
  std::vector<TcbVariableEntry> out;
  out.reserve(records.size());
  for (const protocol::TcbVariableRecord& record : records) {
    const format::Radix50Name encoded = format::encode_radix50(record.name);
    if (!encoded.complete) return false;
    TcbVariableEntry entry;
    entry.name = encoded.words;
    entry.type = record.type;
    // Only the low 16 bits of the offset are kept; the test's 0x11240 becomes 0x1240.
    entry.offset = static_cast<std::uint16_t>(record.offset);
    // Size is the element size times the element count; the test's format 4 | (1 << 4) yields 8
    // bytes.
    entry.size =
        static_cast<std::uint16_t>(protocol::element_size(record.format) * protocol::element_count(record.format));
    out.push_back(entry);
  }
  table = std::move(out);
  return true;
}

}  // namespace vornel::client
