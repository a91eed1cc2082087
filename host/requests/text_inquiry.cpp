/*
 * Answers the text inquiry by decoding a text element carried in the request, with the offsets of
 * the `TextBody` layout chosen by the open file's dimension. The element's first word must give
 * the text type, and the character count and characters must lie inside the request. Otherwise the
 * reply is 972-style invalid element and has no data. The fixed reply fields are filled from the
 * element's bytes, and the characters are copied after them with a zero byte following.
 */
#include "format/element_header.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "format/text_body.h"
#include "host/editing/rotation.h"
#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/element_requests.h"
#include "protocol/status.h"

#include <cmath>

namespace vornel::host::requests {

// Text inquiry (25) on a text element in memory form. The reply: the
// character count and the enter-data field count; the rotation in degrees
// (2-D) or the rotation matrix (3-D); the level; the text parameters (width
// and height in UOR, font, character count, justification); the text
// symbology; the origin; the characters.
void text_inquiry(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::TextInquiryFields& fields = protocol::kTextInquiryFields;
  const bool three_d = editor->dimension() == format::Dimension::three;
  // This is what follows the element offset, or zero when the request stops before it; zero always
  // fails the check below.
  const std::size_t size = request.size() > fields.element ? request.size() - fields.element : 0;
  const auto* text = reinterpret_cast<const std::uint8_t*>(request.data() + fields.element);
  const format::TextBody& body = format::text_body(editor->dimension());
  const std::size_t count_at = body.character_count;
  // The request must reach two bytes past the count offset, and the type taken from the header
  // word must be text.
  if (size < count_at + 2 || format::element_type(format::get_word(text, 0)) != format::element::text) {
    reply.set_status(protocol::kInvalidElement);
    return;
  }
  // The count is one byte, so 0 to 255 characters. All of them must lie within `size`, counted
  // from count_at + 2.
  const std::size_t characters = text[count_at];
  if (count_at + 2 + characters > size) {
    reply.set_status(protocol::kInvalidElement);
    return;
  }
  auto& data = reply.data();
  const std::size_t characters_at = fields.characters - protocol::kReplyDataOffset;
  // `assign` zero-fills, leaving a zero byte after the characters: for example, 5 characters need
  // characters_at + 6 bytes.
  data.assign(characters_at + characters + 1, std::byte{0});
  reply.put(fields.character_count, static_cast<std::int16_t>(characters));
  reply.put(fields.field_count, static_cast<std::int16_t>(text[body.field_count]));
  // The stored multiplier is read as a signed 32-bit value, scaled by 6/1000 and rounded to the
  // nearest integer: 1500 gives 9, and 2500 gives 15.
  auto from_multiplier = [&](std::size_t at) {
    return static_cast<std::int32_t>(
        std::llround(static_cast<std::int32_t>(format::get_long(text, at)) * 6.0 / 1000.0));
  };
  // A 3-D element holds four 32-bit quaternion words, 4 bytes apart, which become a nine-entry
  // matrix. A 2-D element holds one angle.
  if (three_d) {
    std::array<std::int32_t, 4> q{};
    for (std::size_t i = 0; i < 4; ++i) q[i] = static_cast<std::int32_t>(format::get_long(text, body.rotation + 4 * i));
    const auto m = editing::quaternion_to_matrix(q);
    for (std::size_t i = 0; i < 9; ++i) reply.put(fields.rotation[i], m[i]);
  } else {
    reply.put(fields.rotation[0],
              editing::angle_degrees(static_cast<std::int32_t>(format::get_long(text, body.rotation))));
  }
  // The level comes from the same header word as the type.
  reply.put(fields.level, static_cast<std::int16_t>(format::element_level(format::get_word(text, 0))));
  reply.put(fields.parameters.width, from_multiplier(body.length_multiplier));
  reply.put(fields.parameters.height, from_multiplier(body.height_multiplier));
  reply.put(fields.parameters.font, static_cast<std::int16_t>(text[body.font]));
  reply.put(fields.parameters.character_count, static_cast<std::int16_t>(characters));
  reply.put(fields.parameters.justification, static_cast<std::int16_t>(text[body.justification]));
  // The view spans the same bytes and supplies the element class and line symbology.
  const format::ElementView element(std::span(text, size));
  const format::LineSymbology symbology = element.symbology();
  const protocol::SymbologyFields& symbology_fields = fields.symbology.symbology;
  reply.put(symbology_fields.element_class, static_cast<std::int32_t>(element.element_class()));
  reply.put(symbology_fields.style, static_cast<std::int16_t>(symbology.style));
  reply.put(symbology_fields.weight, static_cast<std::int16_t>(symbology.weight));
  reply.put(symbology_fields.color, static_cast<std::int16_t>(symbology.color));
  // The origin is two or three 32-bit coordinates, 4 bytes apart, by the file's dimension.
  for (std::size_t i = 0; i < (three_d ? 3u : 2u); ++i)
    reply.put(fields.origin[i], static_cast<std::int32_t>(format::get_long(text, body.origin + 4 * i)));
  // The characters start at the layout's character offset and land right after the fixed reply
  // fields.
  std::copy_n(text + body.characters, characters, reinterpret_cast<std::uint8_t*>(data.data()) + characters_at);
}

}  // namespace vornel::host::requests
