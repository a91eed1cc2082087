// Stroking elements into vertices.

#include "client/operations/request_fields.h"
#include "format/element_header.h"
#include "protocol/element_requests.h"
#include "protocol/status.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vornel::client {

namespace {

// Byte length of the whole element, found by format::record_size from its second word (the
// words-to-follow count). The element must be non-null.
std::size_t element_bytes(const std::uint16_t* element) { return format::record_size(element[1]); }

std::span<const std::byte> element_span(const std::uint16_t* element) {
  // The span length counts uint16 words, hence the halving of the byte size.
  return std::as_bytes(std::span(element, element_bytes(element) / 2));
}

// The caller's size, lowered to the most one reply can carry.
std::uint32_t capped_size(std::int32_t* size) {
  // A null size means no room at all, so the host is asked for 0 bytes.
  if (size == nullptr) return 0;
  // The unsigned cast makes a negative size huge, so it too is lowered to kMaxStrokeBytes. The
  // lowered value is written back: the tests pass 20000 and read 8192.
  if (static_cast<std::uint32_t>(*size) > protocol::kMaxStrokeBytes)
    *size = static_cast<std::int32_t>(protocol::kMaxStrokeBytes);
  return static_cast<std::uint32_t>(*size);
}

std::int32_t vertex_count_of(std::uint32_t bytes) {
  // Each vertex is two or three int32 values, so 8 or 12 bytes. For example, a 2-D answer of 152
  // bytes gives 19 vertices.
  return static_cast<std::int32_t>(bytes / (three_dimensional() ? 12 : 8));
}

// Bytes of vertices the reply answers with, never more than `room` or than
// the reply carries.
std::uint32_t vertex_bytes(std::span<const std::byte> reply, std::uint32_t answered, std::uint32_t room) {
  return std::min({answered, room, static_cast<std::uint32_t>(carried_from(reply, protocol::kStrokeReply.vertices))});
}

}  // namespace

// vertex_count is zeroed before any check, so every failing return leaves it at 0. On success size
// keeps its lowered value and the count reports what arrived.
int stroke_element(std::int32_t* vertices, std::int32_t* size, std::int32_t* vertex_count, const std::uint16_t* element,
                   const double* tolerance, const std::int32_t* option) {
  const std::uint32_t room = capped_size(size);
  if (vertex_count != nullptr) *vertex_count = 0;
  if (element == nullptr || element_bytes(element) > protocol::kMaxCarriedElementBytes)
    return protocol::kInvalidElement;
  const protocol::StrokeElementFields& fields = protocol::kStrokeElementFields;
  protocol::RequestRecord request(protocol::kStrokeElement, fields.payload_before_element + element_bytes(element));
  request.put(fields.most_bytes, room);
  // An absent option sends 0 and an absent tolerance sends 1.0. The continuation word is always 0
  // here.
  request.put(fields.option, option != nullptr ? *option : 0);
  request.put(fields.continuation, 0);
  request.put(fields.tolerance, tolerance != nullptr ? *tolerance : 1.0);
  request.put_bytes(fields.element, element_span(element));
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  // A host refusal returns unchanged with nothing copied. The tests expect 972 when the room is
  // too small for the stroke.
  if (result != 0) return result;
  // A negative count from the reply is taken as 0 bytes.
  const auto answered = static_cast<std::uint32_t>(std::max(protocol::kStrokeReply.byte_count.load(reply), 0));
  const std::uint32_t count = vertex_bytes(reply, answered, room);
  // The caller's size keeps its (lowered) value; the count tells what came.
  if (vertices != nullptr) std::memcpy(vertices, reply.data() + protocol::kStrokeReply.vertices, count);
  if (vertex_count != nullptr) *vertex_count = vertex_count_of(count);
  return 0;
}

// Elements go into one area, each starting on an 8-byte boundary. Status, size and vertex_count
// depend on whether the host answered more bytes than the room.
int stroke_bspline(std::int32_t* vertices, std::int32_t* size, std::int32_t* vertex_count,
                   const std::uint16_t* const* elements, const std::int16_t* element_count, const double* tolerance,
                   const std::int32_t* option) {
  const protocol::StrokeBsplineFields& fields = protocol::kStrokeBsplineFields;
  const std::uint32_t room = capped_size(size);
  if (vertex_count != nullptr) *vertex_count = 0;
  const std::int16_t n = element_count != nullptr ? *element_count : 0;
  // element_count must be between 1 and the field table's max_elements. A null element array or a
  // null count is refused.
  if (elements == nullptr || n < 1 || n > static_cast<std::int16_t>(fields.max_elements))
    return protocol::kInvalidElement;
  // Zero-filled, so the slots past n go out as offset 0.
  std::array<std::size_t, protocol::kStrokeBsplineFields.max_elements> offsets{};
  std::size_t area = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    if (elements[i] == nullptr || element_bytes(elements[i]) > protocol::kMaxCarriedElementBytes)
      return protocol::kInvalidElement;
    offsets[i] = area;
    // Rounds each element up to a multiple of 8. For example, a 42-byte element takes (42 + 7) / 8
    // * 8 = 48, and the next one starts at offset 48.
    area += (element_bytes(elements[i]) + 7) / 8 * 8;
  }
  protocol::RequestRecord request(protocol::kStrokeBspline, fields.payload_before_area + area);
  request.put(fields.most_bytes, room);
  request.put(fields.option, option != nullptr ? *option : 0);
  request.put(fields.tolerance, tolerance != nullptr ? *tolerance : 1.0);
  // Every offset slot is written, not only the first n.
  for (std::size_t i = 0; i < offsets.size(); ++i)
    request.put(fields.offsets[i], static_cast<std::int32_t>(offsets[i]));
  request.put(fields.count, static_cast<std::int32_t>(n));
  request.put(fields.area_bytes, static_cast<std::int32_t>(area));
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    request.put_bytes(fields.area + offsets[i], element_span(elements[i]));
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  if (result != 0) return result;
  const auto returned = static_cast<std::uint32_t>(std::max(protocol::kStrokeReply.byte_count.load(reply), 0));
  // An answer larger than the room is reported as kBufferTooLarge even though the room's worth of
  // bytes is still copied.
  const int status = returned > room ? protocol::kBufferTooLarge : 0;
  const std::uint32_t count = vertex_bytes(reply, returned, room);
  if (vertices != nullptr) std::memcpy(vertices, reply.data() + protocol::kStrokeReply.vertices, count);
  // size is updated only when everything fit. It then equals the copied bytes; the tests check
  // size == count * 8 in 2-D.
  if (size != nullptr && status == 0) *size = static_cast<std::int32_t>(count);
  // On overflow the vertex count reflects the room, not the bytes the host had.
  if (vertex_count != nullptr) *vertex_count = vertex_count_of(status == 0 ? count : room);
  return status;
}

}  // namespace vornel::client
