/*
 * Places line strings, curves and shapes. The record code picks the basic or extended layout and
 * the element kind, and the vertex count is checked against the kind's minimum and the editor's
 * maximum. The vertices are read before the placement, because the attribute area holding the
 * linkages begins after the vertex area, whose size depends on the count and dimension.
 */
#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/placement_requests.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Line strings (6, 31), curves (7, 32) and shapes (8, 33): level, mode pair,
// symbology, a vertex count and the vertices, then the linkages.
void place_vertices(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const auto code = protocol::kRecordCode.load(request);
  const protocol::VertexFields& fields =
      protocol::is_extended_vertex_request(code) ? protocol::kVertexExFields : protocol::kVertexFields;
  const bool curve = code == protocol::kPlaceCurve || code == protocol::kPlaceCurveEx;
  const bool shape = code == protocol::kPlaceShape || code == protocol::kPlaceShapeEx;
  const std::int16_t count = fields.count.load(request);
  // Curves and shapes need at least 3 vertices, line strings 2; a negative count fails here too.
  if (count < (shape || curve ? 3 : 2)) {
    reply.set_status(protocol::kTooFewVertices);
    return;
  }
  if (count > static_cast<std::int16_t>(editing::kMaxVertices)) {
    reply.set_status(protocol::kTooManyVertices);
    return;
  }
  // Bytes per vertex, two or three int32 coordinates: 10 vertices of a 3-D file take 120 bytes
  // before the attribute area.
  const std::size_t stride = editor->dimension() == format::Dimension::three ? 12 : 8;
  editing::Placement placement;
  int status = 0;
  std::vector<editing::Point> points;
  if (!read_points(request, fields.vertices, static_cast<std::size_t>(count), editor->dimension(), points) ||
      !read_placement(session, request, fields.head, fields.attributes(stride * static_cast<std::size_t>(count)),
                      placement, status)) {
    reply.set_status(status != 0 ? status : protocol::kInvalidElement);
    return;
  }
  // Curves have their own builder; line strings and shapes share one, chosen by element type.
  editing::BuildResult built =
      curve ? editing::build_curve(placement, points, editor->dimension())
            : editing::build_vertex_element(shape ? format::element::shape : format::element::line_string, placement,
                                            points, editor->dimension());
  place_and_reply(session, *editor, std::move(built), request, fields.tail, reply);
}

}  // namespace vornel::host::requests
