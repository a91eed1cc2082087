#pragma once
// One database request and its reply over the host connection
// (send_database_request), and the attached flag that every request but the
// attach needs.

#include "protocol/request_record.h"

#include <cstdint>
#include <span>

namespace vornel::client {

// Set by a successful attach, cleared by a successful detach.
bool& server_attached();

// Sends operation `operation` of request 176 with `data`. Returns 994
// without sending when not attached.
[[nodiscard]] int database_request(std::int32_t operation, std::span<const std::byte> data,
                                   protocol::ReplyBuffer& reply);

}  // namespace vornel::client
