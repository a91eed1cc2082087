#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/placement_requests.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Complex open (3): the header takes the linkages of the attribute area and
// the symbology of the host's active settings.
void open_complex(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::OpenComplexFields& fields = protocol::kOpenComplexFields;
  editing::Placement header;
  if (!read_linkages(request, fields.attributes, header.linkages)) {
    reply.set_status(protocol::kInvalidElement);
    return;
  }
  // The request has no mode pair and the header no graphic group, but the
  // word where the other placements keep the graphic group number - here
  // the linkage word count - counts as a number in use all the same.
  note_graphic_group(session, protocol::attribute_area(fields.attributes).word_count.load(request));
  reply.set_status(editor->open_complex(header));
}

// Complex close (4): type word 1 a complex chain, 0 a complex shape.
void close_complex(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  reply.set_status(editor->close_complex(protocol::kCloseComplexFields.type_word.load(request)));
}

}  // namespace vornel::host::requests
