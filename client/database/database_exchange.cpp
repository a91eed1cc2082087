#include "client/database/database_exchange.h"

#include "client/connection/host_connection.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/status.h"

namespace vornel::client {

bool& server_attached() {
  static bool attached = false;
  return attached;
}

int exchange(protocol::RequestRecord& request, protocol::ReplyBuffer& reply) {
  if (!connection_state().queue.attached()) return protocol::kCommunication;
  // The host answers after its database server has: a process that may
  // need this very core.
  const int result = send_crc(request, reply, false, protocol::Spin::kShareCore);
  // Transport errors mean the request never arrived or no reply came.
  return result < 0 ? protocol::kCommunication : result;
}

int database_request(std::int32_t operation, std::span<const std::byte> data, protocol::ReplyBuffer& reply) {
  if (!server_attached()) return protocol::kNoDatabaseServer;
  protocol::RequestRecord request = protocol::database_request_record(operation, data);
  return exchange(request, reply);
}

}  // namespace vornel::client
