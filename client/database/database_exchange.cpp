#include "client/database/database_exchange.h"

#include "client/connection/host_connection.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/status.h"

#include <algorithm>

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
  const protocol::DatabaseRequestFields& fields = protocol::kDatabaseRequestFields;
  protocol::RequestRecord request(protocol::kDatabaseRequest, data.size() + fields.payload_beyond_data);
  request.put(fields.operation, operation);
  request.put(fields.data_length, static_cast<std::int32_t>(data.size()));
  request.put_bytes(fields.data, data);
  return exchange(request, reply);
}

std::span<const std::byte> result_bytes(const protocol::ReplyBuffer& reply) {
  const auto length = protocol::kRecordLength.load(reply);
  const std::size_t room = reply.size() - protocol::kReplyDataOffset;
  const std::size_t count = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), room);
  return std::span<const std::byte>(reply).subspan(protocol::kReplyDataOffset, count);
}

}  // namespace vornel::client
