#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/element_requests.h"
#include "protocol/position_words.h"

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

}  // namespace vornel::host::requests
