/*
 * Reads one column of one row as text (operation 34) by packing entity, mslink and column into the
 * request's fixed data, then copying the reply's text, NUL-terminated, into the caller's buffer.
 */
#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "client/session/session.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vornel::client {

int db_getfld(const std::int16_t* entity, const std::int32_t* mslink, const std::int16_t* column, char* text,
              std::int16_t* status) {
  const protocol::GetFieldData& fields = protocol::kGetFieldData;
  std::array<std::byte, protocol::kGetFieldData.bytes> data{};
  fields.entity.store(data, *entity);
  fields.mslink.store(data, *mslink);
  fields.column.store(data, *column);
  protocol::ReplyBuffer reply;
  const int result = database_request(protocol::kGetField, data, reply);
  // On any failure, text keeps whatever it held before the call.
  if (result == 0) {
    // The value as far as its NUL, never past the caller's 256 bytes.
    const std::string_view value =
        protocol::load_text(reply, protocol::kReplyDataOffset, protocol::kFieldValueBytes - 1);
    // load_text stops at 255 bytes, so a 300-character value arrives as 255 characters with its
    // NUL in byte 255.
    std::memcpy(text, value.data(), value.size());
    text[value.size()] = '\0';
  }
  return setstat(status, result);
}

}  // namespace vornel::client
