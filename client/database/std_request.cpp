/*
 * Sends a caller's buffer as the data of any operation of request 176 and writes the reply's data
 * back over that same buffer.
 */
#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "client/session/session.h"

#include <algorithm>
#include <cstring>

namespace vornel::client {

int db_std_request(char* buffer, const std::int32_t* operation, std::int32_t* length, std::int16_t* status) {
  // A length of zero or less sends no data.
  const std::size_t sent = *length > 0 ? static_cast<std::size_t>(*length) : 0;
  protocol::ReplyBuffer reply;
  const int result = database_request(*operation, std::as_bytes(std::span<const char>(buffer, sent)), reply);
  // On failure, buffer and *length keep the request exactly as it was sent.
  if (result == 0) {
    std::span<const std::byte> answer = protocol::reply_data(reply);
    std::memcpy(buffer, answer.data(), answer.size());
    *length = static_cast<std::int32_t>(answer.size());
  }
  return setstat(status, result);
}

}  // namespace vornel::client
