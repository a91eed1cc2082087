/*
 * Places text, text nodes and 3-D text. The record code picks the field layout. The character
 * count is checked against the text limit, and its padded area must lie within the record, because
 * the linkages start after it. The rotation becomes an angle for 2-D files, or a checked 3 x 3
 * matrix for code 15. The layout decides whether a node or plain text builder runs.
 */
#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/placement_requests.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace vornel::host::requests {

// Texts (13, 38), text nodes (14) and texts of three-dimensional files (15).
// The rotation comes as a 2 x 2 matrix (cos, -sin, sin, cos), or for 15 as a
// row-major 3 x 3 matrix in the same place.
void place_text(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::TextFields& fields = protocol::text_fields(protocol::kRecordCode.load(request));
  if (fields.three_d && editor->dimension() != format::Dimension::three) {
    reply.set_status(protocol::kTwoDFileThreeDOperation);
    return;
  }
  const std::int16_t count = fields.parameters.character_count.load(request);
  if (count < 0 || static_cast<std::size_t>(count) > editing::kMaxTextCharacters) {
    reply.set_status(protocol::kTextStringTooLong);
    return;
  }
  // The size of the character area once padded as the layout requires; the attribute area with the
  // linkages begins right after it.
  const std::size_t padded = fields.padded(count);
  editing::Placement placement;
  int status = 0;
  // Checks that the padded characters lie within the request before the text view below reads
  // them.
  if (fields.characters + padded > request.size() ||
      !read_placement(session, request, fields.head, fields.characters + padded, placement, status)) {
    reply.set_status(status != 0 ? status : protocol::kInvalidElement);
    return;
  }
  editing::TextGeometry text;
  text.width = fields.parameters.width.load(request);
  text.height = fields.parameters.height.load(request);
  // Only the low byte of the font and justification words is kept.
  text.font = fields.parameters.font.load(request) & 0xFF;
  text.justification = fields.parameters.justification.load(request) & 0xFF;
  std::array<double, 9> matrix{};
  if (fields.three_d) {
    for (std::size_t i = 0; i < 9; ++i) {
      matrix[i] = fields.matrix[i].load(request);
      // Each 3-D entry must be finite and within 1 in magnitude, with a small tolerance:
      // 1.0000000001 passes, 1.01 is refused.
      if (!std::isfinite(matrix[i]) || std::abs(matrix[i]) > 1.0 + 1e-9) {
        reply.set_status(protocol::kInvalidElement);
        return;
      }
    }
  } else {
    const double cosine = fields.matrix[0].load(request), sine = fields.matrix[2].load(request);
    // Entry 0 is the cosine and entry 2 the sine: cos 0 and sin 1 give 90 degrees, and cos -1 and
    // sin 0 give 180.
    text.rotation_degrees = std::atan2(sine, cosine) * 180 / std::numbers::pi;
    // Non-finite matrix entries give a non-finite angle, which falls back to 0.
    if (!std::isfinite(text.rotation_degrees)) text.rotation_degrees = 0;
  }
  // Three origin components are read for every layout.
  text.origin = {fields.origin[0].load(request), fields.origin[1].load(request), fields.origin[2].load(request)};
  // The text is a view into the request's bytes, so it lasts only as long as the request.
  text.characters = std::string_view(reinterpret_cast<const char*>(request.data() + fields.characters),
                                     static_cast<std::size_t>(count));
  editing::BuildResult built =
      fields.node != nullptr
          ? editing::build_text_node(placement, text, fields.node->line_spacing.load(request),
                                     static_cast<std::uint16_t>(fields.node->node_number.load(request)),
                                     editor->dimension())
      : fields.three_d ? editing::build_text(placement, text, matrix)
                       : editing::build_text(placement, text, editor->dimension());
  place_and_reply(session, *editor, std::move(built), request, fields.tail, reply);
}

}  // namespace vornel::host::requests
