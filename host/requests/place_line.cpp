/*
 * Places a two-point line for requests 5 and 30. Both share one routine and differ only in the
 * field layout passed in, including whether that layout has an extended tail.
 */
#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/placement_requests.h"
#include "protocol/status.h"

namespace vornel::host::requests {

namespace {

void place_line_request(HostSession& session, std::span<const std::byte> request, Reply& reply,
                        const protocol::LineFields& fields) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  editing::Placement placement;
  int status = 0;
  std::vector<editing::Point> points;
  // Reads the placement first, then exactly two points. Either failure answers the placement's
  // status, or kInvalidElement when the points ran past the record.
  if (!read_placement(session, request, fields.head, fields.attributes, placement, status) ||
      !read_points(request, fields.points, 2, editor->dimension(), points)) {
    reply.set_status(status != 0 ? status : protocol::kInvalidElement);
    return;
  }
  // read_points succeeded, so points holds two entries. The layout's tail lets a request ask for a
  // given position or the placed element's bytes back.
  place_and_reply(session, *editor, editing::build_line(placement, points[0], points[1], editor->dimension()), request,
                  fields.tail, reply);
}

}  // namespace

// Line (5) and extended line (30): two points.
void place_line(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  place_line_request(session, request, reply, protocol::kLineFields);
}

void place_line_ex(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  place_line_request(session, request, reply, protocol::kLineExFields);
}

}  // namespace vornel::host::requests
