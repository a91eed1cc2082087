/*
 * Attaches to and detaches from the host's database server with request 93, whose key word chooses
 * the direction: zero attaches, and the client's queue key detaches. The attached flag changes
 * only on status 0, so a failed attach or detach leaves the state as it was. Both detach forms
 * share one helper, which differs only in the word it sends where an attach sends the process
 * group.
 */
#include "client/connection/host_connection.h"
#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "client/session/session.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/status.h"

#include <unistd.h>

namespace vornel::client {

namespace {

// Request 93 with its three words: a zero key attaches, the queue key detaches.
int server_attach_request(std::int32_t key, std::int32_t process_group, std::int32_t process_id) {
  const protocol::ServerAttachFields& fields = protocol::kServerAttachFields;
  protocol::RequestRecord request(protocol::kServerAttachRequest, fields.payload);
  request.put(fields.key, key);
  request.put(fields.process_group, process_group);
  request.put(fields.process_id, process_id);
  protocol::ReplyBuffer reply;
  return send_database_request(request, reply);
}

}  // namespace

int db_server_attach(std::int16_t* status) {
  const auto pid = static_cast<std::int32_t>(getpid());
  // The process group is this process.
  const int result = server_attach_request(0, pid, pid);
  if (result == 0) server_attached() = true;
  return setstat(status, result);
}

namespace {

int detach(std::int32_t how, std::int16_t* status) {
  if (!server_attached()) return setstat(status, protocol::kNoDatabaseServer);
  // The key is the client's queue key, `how` takes the place of the process-group word (0 for a
  // plain detach), and the process-id word is 0.
  const int result = server_attach_request(static_cast<std::int32_t>(connection_state().queue.key()), how, 0);
  if (result == 0) server_attached() = false;
  return setstat(status, result);
}

}  // namespace

int db_server_detach(std::int16_t* status) { return detach(0, status); }

int db_server_detach_completed(std::int16_t* status) { return detach(protocol::kDetachCompleted, status); }

}  // namespace vornel::client
