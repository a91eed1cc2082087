#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/element_requests.h"
#include "protocol/position_words.h"
#include "protocol/request_record.h"

#include <algorithm>

namespace vornel::host::requests {

// Delete (26): sets the deleted bit of the element at block and byte; with
// the flag set to 1, a complex header's components go with it.
void delete_element(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::DeleteElementFields& fields = protocol::kDeleteElementFields;
  const protocol::PositionWords where{fields.block.load(request), fields.byte.load(request)};
  reply.set_status(editor->erase(protocol::position_of(where), fields.with_components.load(request) == 1));
}

// Batch delete (201): each position in turn, as delete (26) does; the
// reply lists the deletes that failed, with their statuses. The count is
// bounded by the batch limit and by the positions the request carries.
void delete_batch(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::DeleteBatchFields& fields = protocol::kDeleteBatchFields;
  const auto asked = static_cast<std::size_t>(std::max<std::int16_t>(fields.count.load(request), 0));
  const std::size_t carried =
      request.size() > fields.positions.offset ? (request.size() - fields.positions.offset) / 4 : 0;
  const std::size_t count = std::min({asked, carried, protocol::kMaxBatchedDeletes});
  const bool components = fields.with_components.load(request) == 1;
  std::int32_t failed = 0;
  reply.data().resize(fields.reply_failures.end(2 * count) - protocol::kReplyDataOffset, std::byte{0});
  for (std::size_t i = 0; i < count; ++i) {
    const int status = editor->erase(fields.positions[i].load(request), components);
    if (status == 0) continue;
    reply.put(fields.reply_failures[2 * static_cast<std::size_t>(failed)], static_cast<std::int16_t>(i));
    reply.put(fields.reply_failures[2 * static_cast<std::size_t>(failed) + 1], static_cast<std::int16_t>(status));
    ++failed;
  }
  reply.put(fields.reply_failed, failed);
  reply.data().resize(fields.reply_failures.end(2 * static_cast<std::size_t>(failed)) - protocol::kReplyDataOffset);
}

}  // namespace vornel::host::requests
