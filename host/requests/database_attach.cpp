#include "host/requests/handlers.h"
#include "protocol/database_requests.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Database attach and detach: a zero key attaches the sending process, a
// nonzero one (the client's queue key) detaches it, as having completed its
// work or not.
void database_attach(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  const protocol::ServerAttachFields& fields = protocol::kServerAttachFields;
  const auto client = static_cast<pid_t>(protocol::kRecordSender.load(request));
  if (fields.key.load(request) == 0) {
    session.database.attach_client(client);
    return;
  }
  const bool completed = fields.process_group.load(request) == protocol::kDetachCompleted;
  // A run that keeps its database changes only on completion has its design
  // file on the disk before the database's commit: a committed run never
  // lacks the file's part.
  if (completed && session.database.keeps_only_completed_work() && session.file.flush() != 0) {
    static_cast<void>(session.database.detach_client(client, false));
    reply.set_status(protocol::kFileWrite);
    return;
  }
  reply.set_status(session.database.detach_client(client, completed));
}

}  // namespace vornel::host::requests
