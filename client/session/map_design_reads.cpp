// Element reads from the session's own mapping of the design file.
#include "client/connection/host_connection.h"
#include "client/session/session.h"
#include "client/session/session_state.h"
#include "protocol/request_codes.h"
#include "protocol/session_requests.h"
#include "protocol/status.h"

namespace vornel::client {

MappedDesign* mapped_design() {
  std::optional<MappedDesign>& mapped = session_state().mapped_design;
  return mapped.has_value() ? &*mapped : nullptr;
}

int map_design_reads(std::int16_t* status) {
  SessionState& session = session_state();
  if (!connection_state().open) return setstat(status, protocol::kNoDesignFileOpen);
  if (session.mapped_design.has_value()) return setstat(status, 0);
  if (session.design_path.empty()) return setstat(status, protocol::kFileRead);
  session.mapped_design.emplace();
  MappedDesign& mapped = *session.mapped_design;
  int result = mapped.open(session.design_path.c_str()) == 0 ? 0 : protocol::kFileRead;
  if (result == 0) {
    // The name may reach another file here than at the host (another
    // working folder, a file replaced since): only the host's own file will do.
    const protocol::SameDesignFileFields& fields = protocol::kSameDesignFileFields;
    protocol::RequestRecord request(protocol::kSameDesignFile, fields.payload);
    request.put(fields.device, mapped.device());
    request.put(fields.inode, mapped.inode());
    protocol::ReplyBuffer reply;
    result = send_crc(request, reply, false);
    if (result == 0 && fields.reply_same.load(reply) != 1) result = protocol::kFileRead;
  }
  if (result != 0) session.mapped_design.reset();
  return setstat(status, result);
}

}  // namespace vornel::client
