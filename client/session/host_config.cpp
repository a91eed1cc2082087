/*
 * Asks the host for a configuration variable and copies the reply text into the caller's buffer,
 * cut to fit and ended with a NUL. A failed request leaves an empty string. The request's result
 * is stored through setstat and returned.
 */
#include "client/connection/host_connection.h"
#include "client/session/session.h"
#include "protocol/request_codes.h"
#include "protocol/session_requests.h"

#include <algorithm>
#include <cstring>

namespace vornel::client {

int host_config_variable(const char* name, char* buffer, const std::int16_t* size, std::int16_t* status) {
  const protocol::ConfigVariableFields& fields = protocol::kConfigVariableFields;
  protocol::RequestRecord request(protocol::kConfigVariableRequest, fields.payload);
  request.put(fields.name, name != nullptr ? name : "");
  // A null or non-positive size means no text is written at all.
  const std::int16_t buffer_size = size != nullptr ? *size : 0;
  request.put(fields.buffer_size, buffer_size);
  protocol::ReplyBuffer reply{};
  int result = send_crc(request, reply, false);
  if (buffer != nullptr && buffer_size > 0) {
    std::string_view value =
        result == 0 ? protocol::load_text(reply, protocol::kReplyDataOffset, reply.size() - protocol::kReplyDataOffset)
                    : std::string_view{};
    // One byte is kept for the NUL: a size of 4 and a value "abcdef" give "abc".
    std::size_t n = std::min<std::size_t>(value.size(), static_cast<std::size_t>(buffer_size) - 1);
    if (n > 0) std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
  }
  return setstat(status, result);
}

}  // namespace vornel::client
