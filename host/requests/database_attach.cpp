#include "host/requests/handlers.h"
#include "protocol/database_requests.h"
#include "protocol/request_record.h"

namespace vornel::host::requests {

// Database attach and detach: a zero key attaches the sending process, a
// nonzero one (the client's queue key) detaches it.
void database_attach(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  const auto client = static_cast<pid_t>(protocol::kRecordSender.load(request));
  if (protocol::kServerAttachFields.key.load(request) == 0) {
    session.database.attach_client(client);
    return;
  }
  reply.set_status(session.database.detach_client(client));
}

}  // namespace vornel::host::requests
