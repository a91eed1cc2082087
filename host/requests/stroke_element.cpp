/*
 * Turns elements carried in a request into lists of vertices and answers with their coordinates.
 * Each handler first gets the open file's editor (on null, `editor_of` has already set the reply)
 * and then finds memory-form elements in the request through `element_in`. The B-spline request
 * finds its components through offsets into its element area. The stroke result then goes to
 * `reply_vertices`, together with the client's byte limit, which `most_bytes` clamps. Both
 * handlers share those two helpers, so a change to the reply layout or the size check applies to
 * both requests.
 */
#include "format/element_header.h"
#include "host/editing/stroke.h"
#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/element_requests.h"
#include "protocol/status.h"

#include <array>

namespace vornel::host::requests {

namespace {

// The byte count and the vertices; a stroke that does not fit the bytes
// asked for is refused with 972.
void reply_vertices(const editing::StrokeResult& stroked, std::uint32_t most, format::Dimension dimension,
                    Reply& reply) {
  // A failed stroke passes its own status through unchanged, and the reply then carries no vertex
  // data.
  if (stroked.status != 0) {
    reply.set_status(stroked.status);
    return;
  }
  const protocol::StrokeReplyFields& fields = protocol::kStrokeReply;
  // A vertex takes two or three 32-bit coordinates by the file's dimension: for example, 10
  // vertices in 3-D need 10 * 3 * 4 = 120 bytes.
  const std::size_t per_point = dimension == format::Dimension::three ? 3 : 2;
  const std::size_t bytes = stroked.vertices.size() * per_point * 4;
  if (bytes > most) {
    reply.set_status(protocol::kBufferTooLarge);
    return;
  }
  // `assign` rather than `resize` drops any earlier data and zero-fills the reply to the fixed
  // part plus exactly `bytes`.
  reply.data().assign(fields.vertices - protocol::kReplyDataOffset + bytes, std::byte{0});
  reply.put(fields.byte_count, static_cast<std::int32_t>(bytes));
  const protocol::FieldArray<std::int32_t> coordinates{fields.vertices};
  for (std::size_t i = 0; i < stroked.vertices.size(); ++i) {
    const editing::Point& p = stroked.vertices[i];
    // Coordinates are interleaved x, y (, z), so vertex i starts at index per_point * i.
    reply.put(coordinates[per_point * i], p.x);
    reply.put(coordinates[per_point * i + 1], p.y);
    if (per_point == 3) reply.put(coordinates[per_point * i + 2], p.z);
  }
}

// The element whose memory form starts at `offset`, when it ends by `limit`.
std::span<const std::uint8_t> element_in(std::span<const std::byte> request, std::size_t offset, std::size_t limit) {
  // The size word sits at offset + 2, so at least four bytes must lie before `limit` before it is
  // read.
  if (offset + 4 > limit) return {};
  // The element's whole size comes from that word through `record_size`. An element that would run
  // past `limit` gives an empty span, which every caller treats as an invalid element.
  const std::size_t bytes = format::record_size(protocol::load<std::uint16_t>(request, offset + 2));
  if (offset + bytes > limit) return {};
  return {reinterpret_cast<const std::uint8_t*>(request.data() + offset), bytes};
}

std::uint32_t most_bytes(protocol::Field<std::uint32_t> field, std::span<const std::byte> request) {
  // The smaller value wins, so no client can ask for more than kMaxStrokeBytes.
  return std::min(field.load(request), protocol::kMaxStrokeBytes);
}

}  // namespace

// Stroke one element (78).
void stroke_element(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::StrokeElementFields& fields = protocol::kStrokeElementFields;
  // The single element may use everything up to the end of the request.
  const auto element = element_in(request, fields.element, request.size());
  if (element.empty()) {
    reply.set_status(protocol::kInvalidElement);
    return;
  }
  reply_vertices(editing::stroke_element(element, fields.tolerance.load(request), editor->dimension()),
                 most_bytes(fields.most_bytes, request), editor->dimension(), reply);
}

// Stroke a B-spline (150): the curve header and its components in the
// element area, found by their offsets into it.
void stroke_bspline(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::StrokeBsplineFields& fields = protocol::kStrokeBsplineFields;
  const auto count = fields.count.load(request);
  const auto area = fields.area_bytes.load(request);
  // `count` must lie between 1 and max_elements so that `offsets[i]` stays inside the offsets
  // array. The area must be non-negative and inside the request. The size is checked against
  // `fields.area` first so that the subtraction cannot wrap, and the subtraction avoids
  // overflowing `fields.area + area`.
  if (count < 1 || static_cast<std::size_t>(count) > fields.max_elements || area < 0 || request.size() < fields.area ||
      static_cast<std::size_t>(area) > request.size() - fields.area) {
    reply.set_status(protocol::kInvalidElement);
    return;
  }
  // Every component is bounded by the end of the area, not by the end of the request.
  const std::size_t area_end = fields.area + static_cast<std::size_t>(area);
  std::vector<std::span<const std::uint8_t>> parts;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const auto offset = fields.offsets[i].load(request);
    // Offsets count from the start of the area. A negative offset gives an empty span and so fails
    // like an element that runs past the area.
    const auto part = offset < 0 ? std::span<const std::uint8_t>{}
                                 : element_in(request, fields.area + static_cast<std::size_t>(offset), area_end);
    if (part.empty()) {
      reply.set_status(protocol::kInvalidElement);
      return;
    }
    parts.push_back(part);
  }
  // The components are handed over in the order of their offsets in the request.
  reply_vertices(editing::stroke_bspline(parts, fields.tolerance.load(request), editor->dimension()),
                 most_bytes(fields.most_bytes, request), editor->dimension(), reply);
}

}  // namespace vornel::host::requests
