/*
 * Places an ellipse. It first checks that the request code matches the file's dimension, then
 * reads the shared placement head and linkages from that code's layout. Next it reads the axes,
 * the centre and either an angle or a matrix, and builds and places the element.
 */
#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/placement_requests.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Ellipses: 11 with a rotation in degrees (2-D files), 12 with a rotation
// matrix (3-D files).
void place_ellipse(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const bool three_d = protocol::kRecordCode.load(request) == protocol::kPlaceEllipse3d;
  // The 2-D and 3-D layouts differ, so a mismatch is refused before any field is read.
  if (three_d != (editor->dimension() == format::Dimension::three)) {
    reply.set_status(three_d ? protocol::kTwoDFileThreeDOperation : protocol::kThreeDFileTwoDOperation);
    return;
  }
  const protocol::EllipseFields& fields = three_d ? protocol::kEllipse3dFields : protocol::kEllipseFields;
  editing::Placement placement;
  int status = 0;
  if (request.size() < fields.attributes ||
      !read_placement(session, request, fields.head, fields.attributes, placement, status)) {
    reply.set_status(status != 0 ? status : protocol::kInvalidElement);
    return;
  }
  editing::EllipseGeometry e;
  e.primary = fields.primary.load(request);
  e.secondary = fields.secondary.load(request);
  e.origin = {fields.centre[0].load(request), fields.centre[1].load(request),
              three_d ? fields.centre[2].load(request) : 0.0};
  if (three_d)
    for (std::size_t i = 0; i < 9; ++i) e.matrix[i] = fields.matrix[i].load(request);
  else
    e.rotation_degrees = fields.rotation.load(request);
  // With no extended tail, the reply carries only the placement status, not a position or the
  // element.
  place_and_reply(session, *editor, editing::build_ellipse(placement, e, editor->dimension()), request, nullptr, reply);
}

}  // namespace vornel::host::requests
