/*
 * Opens a design file session. indfpi first closes any session that is open, then connects to the
 * host, sends the open request and loads the TCB variable table from the host's resource file.
 * Only after all of that succeeds does it mark the connection open and install the flush hook for
 * the direct reader. The table must be loaded after the open request, because the resource file is
 * found through the host's configuration variables, which are available while a file is open. Any
 * failure after connecting closes the host session again and reports the failure's own status.
 * session_state holds the single process-wide session record.
 */
#include "client/connection/host_connection.h"
#include "client/reader/flush_hook.h"
#include "client/session/file_finder.h"
#include "client/session/session.h"
#include "client/session/session_state.h"
#include "protocol/request_codes.h"
#include "protocol/resource_file.h"
#include "protocol/session_requests.h"
#include "protocol/status.h"
#include "protocol/tcb_variable_record.h"

#include <string>

namespace vornel::client {

SessionState& session_state() {
  // A function-local static, created on first use and shared by every caller.
  static SessionState state;
  return state;
}

namespace {

protocol::RequestRecord open_request(const std::string& design_file, std::int16_t third_word, const char* cell_library,
                                     std::int16_t translation_mode) {
  const protocol::OpenFields& fields = protocol::kOpenFields;
  protocol::RequestRecord request(protocol::kOpenRequest, fields.payload);
  request.put(fields.design_file, design_file);
  request.put(fields.third_word, third_word);
  request.put(fields.cell_library, cell_library != nullptr ? cell_library : "");
  request.put(fields.translation_mode, translation_mode);
  request.put(fields.version, protocol::kOpenVersion);
  return request;
}

// A host variable as a string; empty when unset or unreadable.
std::string host_variable(const char* name) {
  // Values longer than 511 characters are cut to fit the buffer.
  char value[512] = {};
  std::int16_t size = sizeof value;
  std::int16_t status = 0;
  host_config_variable(name, value, &size, &status);
  // An empty result leads find_resource_file to skip that variable.
  return status == 0 ? value : "";
}

int load_tcb_variable_table() {
  std::optional<std::string> path = find_resource_file(host_variable);
  std::vector<std::uint8_t> resource;
  // Any of the three failures, no file, no resource or a table that does not decode, gives the
  // same status.
  if (!path ||
      !protocol::read_resource(*path, protocol::kTcbVariableResourceType, protocol::kTcbVariableResourceId, resource) ||
      !decode_tcb_variables(resource, session_state().tcb_variables))
    return protocol::kCantReadResourceFile;
  return 0;
}

}  // namespace

int indfpi(const void*, const char* design_file, const std::int16_t* third_word, const char* cell_library,
           const std::int16_t* translation_mode, const void*, std::int16_t* status, const void*) {
  ConnectionState& state = connection_state();
  // An open session is closed before the new one is set up.
  if (state.open) dedfpi(nullptr);
  const std::int16_t mode = translation_mode != nullptr ? *translation_mode : 0;

  std::string name = design_file != nullptr ? design_file : "";
  // The full name is kept for the session's own mapping of the file; only the request gets the
  // shortened copy.
  session_state().design_path = name;
  // The request's field holds the name with its NUL.
  name = name.substr(0, protocol::kOpenFields.design_file.width - 1);
  // A failed connection returns before any request is sent, so there is no session to close.
  if (int result = connect_host(name); result != 0) return setstat(status, result);

  auto request = open_request(name, third_word != nullptr ? *third_word : 0, cell_library, mode);
  int result = send_crc(request, {}, false);
  if (result != 0) {
    // The host stays only for clients that have the file open. The caller
    // hears of the open's failure, not of this close.
    static_cast<void>(close_host_session(0));
    return setstat(status, result);
  }
  if ((result = load_tcb_variable_table()) != 0) {
    static_cast<void>(close_host_session(0));
    return setstat(status, result);
  }
  // These are set only on full success, so a failed open leaves the connection marked closed.
  state.translation_mode = mode;
  state.open = true;
  // From now on the direct reader flushes the host before it reads.
  client::set_host_flush_hook(&flush_host_if_cached);
  return setstat(status, 0);
}

}  // namespace vornel::client
