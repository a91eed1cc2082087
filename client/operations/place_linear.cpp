// Lines, line strings, curves and shapes; long line strings and shapes are
// split into pieces of 101 vertices inside a complex element.

#include "client/operations/place_shared.h"
#include "client/operations/request_fields.h"
#include "protocol/status.h"

#include <algorithm>

namespace vornel::client {

namespace {

// One vertex element holds at most this many vertices; longer strings and shapes are split into
// pieces of this size.
constexpr std::int16_t kMaxVertices = 101;

void put_points(protocol::RequestRecord& request, protocol::FieldArray<std::int32_t> area, const std::int32_t* points,
                std::size_t count) {
  // Each point spans coordinates_per_point() int32 values, so count must be the number of points
  // and not the number of values.
  for (std::size_t i = 0; i < count * coordinates_per_point(); ++i) request.put(area[i], points[i]);
}

// A line is always exactly two points; a non-null extended selects the field layout with the extra
// tail, and its outputs are filled from the reply only on success.
int line_request(std::int32_t code, const std::int16_t* mode_pair, const std::int16_t* level,
                 const Symbology* symbology, const std::int32_t* points, std::int16_t* status,
                 const std::int16_t* attributes, const ExtendedArguments* extended) {
  bool too_long = false;
  const auto words = attribute_words(attributes, too_long);
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  const protocol::LineFields& fields = extended != nullptr ? protocol::kLineExFields : protocol::kLineFields;
  auto request = placement_request(code, fields.payload, fields.attributes, words);
  put_mode_and_level(request, fields.head, mode_pair, level);
  put_symbology(request, fields.head.symbology, symbology_or_active(symbology));
  // With null points the point fields are left as the request was created.
  if (points != nullptr) put_points(request, fields.points, points, 2);
  if (extended != nullptr) put_extended_tail(request, *fields.tail, *extended);
  LineStyleGuard style(symbology != nullptr);
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  if (result == 0 && extended != nullptr) take_extended_reply(reply, *extended);
  return set_status(status, result);
}

// Line strings, curves and shapes: level first, then the mode pair.
int vertex_request(std::int32_t code, const std::int16_t* mode_pair, const std::int16_t* level,
                   const Symbology* symbology, const std::int32_t* vertices, std::int16_t count,
                   const std::vector<std::uint16_t>& words, const ExtendedArguments* extended) {
  const protocol::VertexFields& fields = extended != nullptr ? protocol::kVertexExFields : protocol::kVertexFields;
  // Each coordinate is a 4-byte int32; for example, 101 vertices with three coordinates take 1212
  // bytes, which size both the payload and the place where the attributes start.
  const std::size_t vertex_bytes = static_cast<std::size_t>(count) * 4 * coordinates_per_point();
  auto request = placement_request(code, fields.payload(vertex_bytes), fields.attributes(vertex_bytes), words);
  put_mode_and_level(request, fields.head, mode_pair, level);
  put_symbology(request, fields.head.symbology, symbology_or_active(symbology));
  request.put(fields.count, count);
  put_points(request, fields.vertices, vertices, static_cast<std::size_t>(count));
  if (extended != nullptr) put_extended_tail(request, *fields.tail, *extended);
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  if (result == 0 && extended != nullptr) take_extended_reply(reply, *extended);
  // The raw result is returned without setting a status, because split_operation sets the status
  // itself after every piece.
  return result;
}

int extended_vertex_operation(std::int32_t code, std::int16_t least, std::int16_t most, const std::int16_t* mode_pair,
                              const std::int16_t* level, const Symbology* symbology, const std::int32_t* vertices,
                              const std::int16_t* count, std::int16_t* status, const std::int16_t* attributes,
                              const ExtendedArguments& extended) {
  // A null count reads as zero, so it always fails as too few vertices.
  const std::int16_t n = count != nullptr ? *count : 0;
  if (n < least || vertices == nullptr) return set_status(status, protocol::kTooFewVertices);
  // The extended operations never split: past the element's limit is an error.
  if (n > most) return set_status(status, protocol::kTooManyVertices);
  bool too_long = false;
  const auto words = attribute_words(attributes, too_long);
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  LineStyleGuard style(symbology != nullptr);
  // The style guard created above stays alive across the whole send.
  return set_status(status, vertex_request(code, mode_pair, level, symbology, vertices, n, words, &extended));
}

// Words of the complex element that a split of n vertices makes.
long complex_size(long n, bool three_d) {
  // Each full hundred vertices adds a fixed piece size, and a remainder above one vertex adds a
  // last piece; for example, n = 250 in 2D gives 423 * 2 + 24 = 870, plus 4 * 50 + 19 = 219, for
  // 1089 words.
  long size = (three_d ? 625 : 423) * (n / 100) + 24;
  if (n % 100 > 1) size += (three_d ? 6 : 4) * (n % 100) + 19;
  return size;
}

// shdfpi and lsdfpi: one element, or pieces of 101 vertices sharing their
// end vertices inside a complex shape (type word 0) or chain (1).
int split_operation(std::int32_t code, std::int16_t least, std::int16_t type_word, const std::int16_t* mode_pair,
                    const std::int16_t* level, const Symbology* symbology, const std::int32_t* vertices,
                    const std::int16_t* count, std::int16_t* status, const std::int16_t* attributes) {
  const std::int16_t n = count != nullptr ? *count : 0;
  if (n < least || vertices == nullptr) return set_status(status, protocol::kTooFewVertices);
  bool too_long = false;
  const auto words = attribute_words(attributes, too_long);
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  LineStyleGuard style(symbology != nullptr);
  // Up to 101 vertices need no split and go out as one element of the requested code.
  if (n <= kMaxVertices)
    return set_status(status, vertex_request(code, mode_pair, level, symbology, vertices, n, words, nullptr));

  // This function opens and closes a complex of its own only when none is already open and the
  // level has none of the bits in 0xB800; otherwise the pieces are left to the caller's
  // surroundings.
  const bool own_complex = !complex_element_open() && (level_value(level) & 0xB800) == 0;
  if (own_complex) {
    // The complex must stay below 65535 words; this is checked before bcmplx, so a refusal leaves
    // nothing open.
    if (complex_size(n, three_dimensional()) >= 65535) return set_status(status, protocol::kTooManyVertices);
    // The complex header takes the caller's attributes, and a failure to open it is returned as
    // bcmplx reported it.
    if (int opened = bcmplx(attributes, status); opened != 0) return opened;
  }
  const std::size_t stride = coordinates_per_point();
  int result = 0;
  bool first = true;
  // Pieces start 100 vertices apart but hold up to 101, so each piece shares its first vertex with
  // the previous piece's last; for example, n = 250 gives vertices 0..100, 100..200 and 200..249.
  // The loop stops when one vertex is left because that vertex already ends the previous piece, as
  // with n = 201.
  for (long start = 0, remaining = n; remaining > 1; start += 100, remaining -= 100) {
    const auto piece = static_cast<std::int16_t>(std::min<long>(remaining, kMaxVertices));
    const std::vector<std::uint16_t> none;
    // Attributes go on the first piece only, and only when the function has not put them on its
    // own complex header.
    const auto& piece_words = first && !own_complex ? words : none;
    // Every piece is placed as a line string whatever code the caller asked for; the type word
    // given to ecmplx is what makes the result a shape or a chain.
    result = vertex_request(protocol::kPlaceLineString, mode_pair, level, symbology,
                            vertices + static_cast<std::size_t>(start) * stride, piece, piece_words, nullptr);
    // The status is overwritten by each piece, so it ends up holding the last piece's result.
    set_status(status, result);
    first = false;
  }
  if (!own_complex) return result;
  // Closing with the type word turns the pieces into a complex shape (0) or a complex chain (1).
  return ecmplx(&type_word, status);
}

}  // namespace

int lndfpi(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
           const std::int32_t* points, std::int16_t* status, const std::int16_t* attributes) {
  return line_request(protocol::kPlaceLine, mode_pair, level, symbology, points, status, attributes, nullptr);
}

int lndfpi_ex(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
              const std::int32_t* points, std::int16_t* status, const std::int16_t* attributes,
              const std::int16_t* option, std::int32_t* block, std::int16_t* byte, const std::int32_t* low,
              const std::int32_t* high, void* element, std::int32_t* size) {
  const ExtendedArguments extended{option, block, byte, low, high, element, size};
  return line_request(protocol::kPlaceLineEx, mode_pair, level, symbology, points, status, attributes, &extended);
}

int lsdfpi(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
           const std::int32_t* vertices, const std::int16_t* count, std::int16_t* status,
           const std::int16_t* attributes) {
  // A line string needs at least two vertices and, when split, becomes a complex chain (type word
  // 1).
  return split_operation(protocol::kPlaceLineString, 2, 1, mode_pair, level, symbology, vertices, count, status,
                         attributes);
}

int lsdfpi_ex(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
              const std::int32_t* vertices, const std::int16_t* count, std::int16_t* status,
              const std::int16_t* attributes, const std::int16_t* option, std::int32_t* block, std::int16_t* byte,
              const std::int32_t* low, const std::int32_t* high, void* element, std::int32_t* size) {
  // The extended line string allows at most one element's 101 vertices.
  return extended_vertex_operation(protocol::kPlaceLineStringEx, 2, kMaxVertices, mode_pair, level, symbology, vertices,
                                   count, status, attributes, {option, block, byte, low, high, element, size});
}

int cudfpi_ex(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
              const std::int32_t* vertices, const std::int16_t* count, std::int16_t* status,
              const std::int16_t* attributes, const std::int16_t* option, std::int32_t* block, std::int16_t* byte,
              const std::int32_t* low, const std::int32_t* high, void* element, std::int32_t* size) {
  // The host adds two control points at each end: 97 points fill a record.
  return extended_vertex_operation(protocol::kPlaceCurveEx, 3, kMaxVertices - 4, mode_pair, level, symbology, vertices,
                                   count, status, attributes, {option, block, byte, low, high, element, size});
}

int shdfpi(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
           const std::int32_t* vertices, const std::int16_t* count, std::int16_t* status,
           const std::int16_t* attributes) {
  // A shape needs at least three vertices and, when split, becomes a complex shape (type word 0).
  return split_operation(protocol::kPlaceShape, 3, 0, mode_pair, level, symbology, vertices, count, status, attributes);
}

}  // namespace vornel::client
