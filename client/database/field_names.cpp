/*
 * Asks the host for the column names of an entity's table (operation 44) and copies them into the
 * caller's fixed-width slots, each one NUL-terminated and cut to fit its slot.
 */
#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "client/session/session.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vornel::client {

int db_fldname(const std::int16_t* entity, const std::int16_t* width, const std::int16_t* count, char* names,
               std::int16_t* status) {
  const protocol::FieldNamesData& fields = protocol::kFieldNamesData;
  std::array<std::byte, protocol::kFieldNamesData.bytes> data{};
  fields.entity.store(data, *entity);
  fields.width.store(data, *width);
  fields.count.store(data, *count);
  protocol::ReplyBuffer reply;
  const int result = database_request(protocol::kFieldNames, data, reply);
  // The request has already been sent at this point, but a width or count of zero or less leaves
  // names untouched, because the size_t casts below would turn such values into huge ones.
  if (result != 0 || *width <= 0 || *count <= 0) return setstat(status, result);

  const auto slot_width = static_cast<std::size_t>(*width);
  const auto slots = static_cast<std::size_t>(*count);
  // Every slot is emptied first, so slots past the last answered name read as empty strings: 12
  // columns into 64 slots leaves slots 12 to 63 at NUL.
  for (std::size_t i = 0; i < slots; ++i) names[i * slot_width] = '\0';
  // One name per slot from the reply's first name on; never more names than
  // slots, never a name longer than its slot.
  const protocol::FieldNamesReply& answer = protocol::kFieldNamesReply;
  // A negative count in the reply is treated as zero.
  const auto answered = static_cast<std::size_t>(std::max<std::int16_t>(0, answer.count.load(reply)));
  for (std::size_t i = 0; i < std::min(answered, slots); ++i) {
    // Names in the reply sit width bytes apart, the same spacing as the caller's slots, and each
    // is read to at most width-1 bytes so the NUL still fits: width 6 turns mslink into mslin.
    const std::string_view name = protocol::load_text(reply, answer.first_name + i * slot_width, slot_width - 1);
    std::memcpy(names + i * slot_width, name.data(), name.size());
    names[i * slot_width + name.size()] = '\0';
  }
  return setstat(status, result);
}

}  // namespace vornel::client
