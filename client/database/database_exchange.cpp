/*
 * Keeps one attached flag for the whole process and checks it before every database operation, so
 * no operation of request 176 reaches the host connection until an attach has succeeded.
 */
#include "client/database/database_exchange.h"

#include "client/connection/host_connection.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/status.h"

namespace vornel::client {

bool& server_attached() {
  // A function-local static is initialized at its first call rather than during static
  // initialization.
  static bool attached = false;
  return attached;
}

int database_request(std::int32_t operation, std::span<const std::byte> data, protocol::ReplyBuffer& reply) {
  if (!server_attached()) return protocol::kNoDatabaseServer;
  protocol::RequestRecord request = protocol::database_request_record(operation, data);
  return send_database_request(request, reply);
}

}  // namespace vornel::client
