#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/placement_requests.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// B-spline curve (141): curve type, order, flag A (closed), rational flag,
// flags C and D (not used), pole and knot counts, then the fixed areas of
// poles, weights and knots. The header and its pole, knot and weight
// elements are written together.
void place_bspline(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::BsplineFields& fields = protocol::kBsplineFields;
  const std::int16_t poles = fields.pole_count.load(request);
  const std::int16_t knots = fields.knot_count.load(request);
  const auto most = static_cast<std::int16_t>(fields.max_poles);
  if (poles < 1 || poles > most || knots < 0 || knots > most) {
    reply.set_status(poles < 1 ? protocol::kPolesBelowOrder : protocol::kTooManyVertices);
    return;
  }
  editing::Placement placement;
  int status = 0;
  editing::BsplineGeometry curve;
  if (request.size() < fields.attributes ||
      !read_placement(session, request, fields.head, fields.attributes, placement, status) ||
      !read_points(request, fields.poles, static_cast<std::size_t>(poles), editor->dimension(), curve.poles)) {
    reply.set_status(status != 0 ? status : protocol::kInvalidElement);
    return;
  }
  curve.curve_type = fields.curve_type.load(request);
  curve.order = fields.order.load(request);
  curve.closed = fields.closed.load(request) == 1;
  if (fields.rational.load(request) > 0)
    for (std::size_t i = 0; i < static_cast<std::size_t>(poles); ++i)
      curve.weights.push_back(fields.weights[i].load(request));
  for (std::size_t i = 0; i < static_cast<std::size_t>(knots); ++i)
    curve.knots.push_back(fields.knots[i].load(request));
  place_and_reply(session, *editor, editing::build_bspline(placement, curve, editor->dimension()), request, nullptr,
                  reply);
}

}  // namespace vornel::host::requests
