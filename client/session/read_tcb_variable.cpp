/*
 * Looks up a TCB variable by its Radix-50 name in the session's table and copies its bytes out of
 * the TCB into the caller's buffer, ending through setstat. A name that cannot be encoded fails
 * before any table is searched. Only entries of the readable type are copied.
 */
#include "client/connection/host_connection.h"
#include "client/session/session.h"
#include "client/session/session_state.h"
#include "format/radix50.h"
#include "protocol/status.h"
#include "protocol/tcb_variable_record.h"

#include <algorithm>
#include <cstring>

namespace vornel::client {

int rdtcbasc(const char* name, const std::int16_t* max_words, void* destination, std::int16_t* status) {
  // A null name is encoded as an empty string, so it reaches the table lookup instead of crashing
  // the encoder.
  const format::Radix50Name encoded = format::encode_radix50(name != nullptr ? name : "");
  if (!encoded.complete) return setstat(status, protocol::kRadix50Conversion);

  const auto& table = session_state().tcb_variables;
  auto entry =
      std::find_if(table.begin(), table.end(), [&](const TcbVariableEntry& e) { return e.name == encoded.words; });
  // An unknown name and a name of a non-readable type give the same status.
  if (entry == table.end() || entry->type != protocol::kTcbVariableReadable)
    return setstat(status, protocol::kTcbMapping);

  std::size_t size = entry->size;
  // max_words counts 16-bit words, so the cap in bytes is twice it; for example, an 8-byte entry
  // with *max_words 3 copies 6 bytes, while a null or negative limit copies the whole size.
  if (max_words != nullptr && *max_words >= 0)
    size = std::min<std::size_t>(size, 2 * static_cast<std::size_t>(*max_words));
  std::span<std::byte> tcb = tcb_bytes();
  // A table that points outside the TCB must not read past it.
  if (entry->offset + size > tcb.size()) return setstat(status, protocol::kTcbMapping);
  // A null destination still runs every check and returns 0.
  if (destination != nullptr) std::memcpy(destination, tcb.data() + entry->offset, size);
  return setstat(status, 0);
}

}  // namespace vornel::client
