// Texts and text nodes. The angle becomes a 2 x 2 rotation matrix; the
// three-dimensional text takes a full 3 x 3 matrix in the same place (it
// fills the room up to the origin). The characters follow the fixed fields,
// padded to an even length.

#include "client/operations/request_fields.h"
#include "protocol/status.h"

#include <array>
#include <cmath>
#include <cstring>

namespace vornel::client {

namespace {

// One text element carries at most 255 characters.
constexpr std::int16_t kMaxCharacters = 255;

// Row-major 3 x 3 identity, used when a 3D text is given no matrix.
constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// The rotation as the request carries it: 2 x 2 from the angle, or the 3 x 3
// matrix given (none given: no turn).
void put_rotation(protocol::RequestRecord& request, const protocol::TextFields& layout, const double* angle,
                  const double* matrix) {
  // A 3D layout ignores the angle and writes all nine matrix entries.
  if (layout.three_d) {
    for (std::size_t i = 0; i < 9; ++i) request.put(layout.matrix[i], matrix != nullptr ? matrix[i] : kIdentity[i]);
    return;
  }
  // The angle arrives in degrees, and the constant is 180 / pi, so 90 degrees becomes pi / 2.
  const double a = (angle != nullptr ? *angle : 0.0) / 57.29577951308232;
  // This is the row-major matrix [cos -sin; sin cos]; at 90 degrees it is about {0, -1, 1, 0}.
  const double rotation[4] = {std::cos(a), -std::sin(a), std::sin(a), std::cos(a)};
  for (std::size_t i = 0; i < 4; ++i) request.put(layout.matrix[i], rotation[i]);
}

void put_parameters(protocol::RequestRecord& request, const protocol::TextParameterFields& fields,
                    const TextParameters& p) {
  request.put(fields.width, p.width);
  request.put(fields.height, p.height);
  request.put(fields.font, p.font);
  request.put(fields.character_count, p.character_count);
  request.put(fields.justification, p.justification);
  request.put(fields.spare, p.unused);
}

void put_node(protocol::RequestRecord& request, const protocol::NodeFields& fields, const NodeParameters& node) {
  request.put(fields.line_spacing, node.line_spacing);
  request.put(fields.node_number, node.node_number);
  request.put(fields.spare, node.unused);
  request.put(fields.reserved, node.reserved);
}

int text_request(std::int32_t code, const std::int16_t* mode_pair, const double* angle, const std::int16_t* level,
                 const NodeParameters* node, const TextParameters* parameters, const TextSymbology* symbology,
                 const std::int32_t* origin, std::int16_t* status, const char* characters,
                 const std::int16_t* attributes, const ExtendedArguments* extended, const double* matrix = nullptr) {
  // The code alone selects the layout, which decides the dimension, whether node fields and an
  // extended tail exist, and where the characters go.
  const protocol::TextFields& layout = protocol::text_fields(code);
  // The layout's dimension must match the open file's dimension, so a 3D text in a 2D file fails
  // here before any other check.
  if (layout.three_d && !three_dimensional()) return set_status(status, protocol::kTwoDFileThreeDOperation);
  if (!layout.three_d && three_dimensional()) return set_status(status, protocol::kThreeDFileTwoDOperation);
  // Null parameters mean a count of zero, so no characters are read and no parameter fields are
  // written.
  const std::int16_t count = parameters != nullptr ? parameters->character_count : 0;
  // The request holds one element's text: a longer or negative count would
  // read past the caller's characters or overrun the record.
  if (count < 0 || count > kMaxCharacters) return set_status(status, protocol::kTextStringTooLong);
  // A positive count with null characters is reported with the same status as an over-long string.
  if (count > 0 && characters == nullptr) return set_status(status, protocol::kTextStringTooLong);
  bool too_long = false;
  const auto words = attribute_words(attributes, too_long);
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  // The characters take an even number of bytes, so 5 characters occupy 6 bytes, and both the
  // payload and the attribute offset grow by that padded length.
  const std::size_t padded = layout.padded(count);
  auto request = placement_request(code, layout.payload_before_characters + padded, layout.characters + padded, words);
  put_mode_and_level(request, layout.head, mode_pair, level);
  put_text_symbology(request, layout.symbology, symbology);
  if (parameters != nullptr) put_parameters(request, layout.parameters, *parameters);
  // Node fields are written only when the layout has them and the caller gave a node, so node is
  // ignored for a plain text.
  if (layout.node != nullptr && node != nullptr) put_node(request, *layout.node, *node);
  put_rotation(request, layout, angle, matrix);
  const std::size_t origin_values = layout.three_d ? 3 : 2;
  // All three origin slots are always written; a 2D text reads only x and y from the caller and
  // gets a z of zero.
  for (std::size_t i = 0; i < 3; ++i)
    request.put(layout.origin[i], origin != nullptr && i < origin_values ? origin[i] : 0);
  if (count > 0)
    request.put_bytes(layout.characters, std::as_bytes(std::span(characters, static_cast<std::size_t>(count))));
  // Only extended layouts carry a tail, and txdfpi_ex is the caller that passes extended arguments
  // with one.
  if (layout.tail != nullptr) put_extended_tail(request, *layout.tail, *extended);
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  // The extended outputs are taken from the reply only when the send succeeded.
  if (result == 0 && extended != nullptr) take_extended_reply(reply, *extended);
  return set_status(status, result);
}

}  // namespace

int txdfpi(const std::int16_t* mode_pair, const double* angle, const std::int16_t* level,
           const TextParameters* parameters, const TextSymbology* symbology, const std::int32_t* origin,
           std::int16_t* status, const char* characters, const std::int16_t* attributes) {
  return text_request(protocol::kPlaceText, mode_pair, angle, level, nullptr, parameters, symbology, origin, status,
                      characters, attributes, nullptr);
}

int txdfpi_ex(const std::int16_t* mode_pair, const double* angle, const std::int16_t* level,
              const TextParameters* parameters, const TextSymbology* symbology, const std::int32_t* origin,
              std::int16_t* status, const char* characters, const std::int16_t* attributes, const std::int16_t* option,
              std::int32_t* block, std::int16_t* byte, const std::int32_t* low, const std::int32_t* high, void* element,
              std::int32_t* size) {
  const ExtendedArguments extended{option, block, byte, low, high, element, size};
  return text_request(protocol::kPlaceTextEx, mode_pair, angle, level, nullptr, parameters, symbology, origin, status,
                      characters, attributes, &extended);
}

int tndfpi(const std::int16_t* mode_pair, const double* angle, const std::int16_t* level, const NodeParameters* node,
           const TextParameters* parameters, const TextSymbology* symbology, const std::int32_t* origin,
           std::int16_t* status, const char* characters, const std::int16_t* attributes) {
  return text_request(protocol::kPlaceTextNode, mode_pair, angle, level, node, parameters, symbology, origin, status,
                      characters, attributes, nullptr);
}

int txdfp3(const std::int16_t* mode_pair, const std::int16_t* level, const TextParameters* parameters,
           const TextSymbology* symbology, const std::int32_t* origin, std::int16_t* status, const char* characters,
           const std::int16_t* attributes, const double* matrix) {
  // The 3D text has no angle; its orientation comes from the matrix, and a null matrix gives the
  // identity.
  return text_request(protocol::kPlaceText3d, mode_pair, nullptr, level, nullptr, parameters, symbology, origin, status,
                      characters, attributes, nullptr, matrix);
}

}  // namespace vornel::client
