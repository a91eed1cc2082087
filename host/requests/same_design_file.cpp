#include "host/requests/handlers.h"
#include "protocol/session_requests.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Same design file (200): whether the file a client opened (by device and
// inode) is the design file open here, so that the client may read elements
// from its own mapping of it and see every change the host stores.
void same_design_file(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  if (!session.file.is_open()) {
    reply.set_status(protocol::kNoDesignFileOpen);
    return;
  }
  const protocol::SameDesignFileFields& fields = protocol::kSameDesignFileFields;
  const bool same = session.file.is_file(fields.device.load(request), fields.inode.load(request));
  reply.data().resize(fields.reply_same.end() - protocol::kReplyDataOffset, std::byte{0});
  reply.put(fields.reply_same, static_cast<std::int16_t>(same ? 1 : 0));
}

}  // namespace vornel::host::requests
