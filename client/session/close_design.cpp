#include "client/connection/host_connection.h"
#include "client/session/session.h"
#include "client/session/session_state.h"
#include "protocol/request_codes.h"
#include "protocol/session_requests.h"
#include "protocol/status.h"

namespace vornel::client {

int close_host_session(std::int16_t word) {
  ConnectionState& state = connection_state();
  // The host gives back its reserved room at the close: no view may reach
  // past the file's end by then.
  session_state().mapped_design.reset();
  protocol::RequestRecord request(protocol::kCloseRequest, protocol::kCloseFields.payload);
  request.put(protocol::kCloseFields.word, word);
  int result = send_crc(request, {}, false);
  if (result == protocol::kHostExiting || result == protocol::kCommunication) {
    wait_for_host_end();
    result = 0;
  } else {
    state.host.reset();  // the host serves others and goes on
  }
  close_connection();
  session_state().tcb_variables.clear();
  state.open = false;
  state.data_may_be_cached = false;
  return result;
}

int dedfpi(const std::int16_t* word) {
  if (!connection_state().open) return 0;
  return close_host_session(word != nullptr ? *word : 0);
}

}  // namespace vornel::client
