#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/element_requests.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Rewrite at a byte position (126): the memory form in the request replaces
// the element there when its file size is the same.
void write_element_at(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::ElementAtFields& fields = protocol::kElementAtFields;
  const auto position = fields.position.load(request);
  // At least the element's type word and words-to-follow.
  if (position <= 0 || request.size() < fields.element + 4) {
    reply.set_status(protocol::kCantWriteAtPosition);
    return;
  }
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(request.data() + fields.element),
                               request.size() - fields.element);
  reply.set_status(editor->rewrite(static_cast<std::uint32_t>(position), bytes));
}

}  // namespace vornel::host::requests
