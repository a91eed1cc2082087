// The direct reader asks the host to flush before it reads the design file
// itself, but only when a request since the last flush may have left design
// data with the host.
#include "client/connection/host_connection.h"
#include "client/session/session_state.h"
#include "protocol/request_codes.h"
#include "protocol/session_requests.h"

namespace vornel::client {

bool flush_host_if_cached() {
  ConnectionState& state = connection_state();
  if (!state.open || !state.data_may_be_cached) return false;
  protocol::RequestRecord request(protocol::kFlushRequest, protocol::kFlushFields.payload);
  request.put(protocol::kFlushFields.first, 0);
  request.put(protocol::kFlushFields.second, 2);
  (void)send_crc(request, {}, false);
  // Sending set the flag again; nothing is pending after the flush itself.
  state.data_may_be_cached = false;
  return true;
}

}  // namespace vornel::client
