#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "client/session/session.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"

#include <array>

namespace vornel::client {

// Makes a null active entity for the table of an entity number (operation 32); the caller gets
// only the status, and the reply is dropped.
int db_nulrec(const std::int16_t* entity, std::int16_t* status) {
  std::array<std::byte, protocol::kNullActiveData.bytes> data{};
  protocol::kNullActiveData.entity.store(data, *entity);
  protocol::ReplyBuffer reply;
  return setstat(status, database_request(protocol::kNullActive, data, reply));
}

}  // namespace vornel::client
