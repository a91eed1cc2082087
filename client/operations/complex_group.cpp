// Complex elements and graphic groups.

#include "client/operations/request_fields.h"
#include "protocol/status.h"

namespace vornel::client {

namespace {
// Library-wide: a complex element has been opened and not yet closed.
bool complex_open = false;
}  // namespace

// Reports the flag that bcmplx sets on success and ecmplx clears.
bool complex_element_open() { return complex_open; }

int bcmplx(const std::int16_t* attributes, std::int16_t* status) {
  bool too_long = false;
  // An attribute buffer that is too long is refused with kMaximumAttrLinkage before anything is
  // sent.
  const auto words = attribute_words(attributes, too_long);
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  const protocol::OpenComplexFields& fields = protocol::kOpenComplexFields;
  auto request = placement_request(protocol::kOpenComplex, fields.payload, fields.attributes, words);
  const int result = send(request);
  // The flag is set only when the host accepted the open.
  if (result == 0) complex_open = true;
  return set_status(status, result);
}

int ecmplx(const std::int16_t* type_word, std::int16_t* status) {
  // The flag is cleared before sending, so a failing close still leaves it false.
  complex_open = false;
  const protocol::CloseComplexFields& fields = protocol::kCloseComplexFields;
  protocol::RequestRecord request(protocol::kCloseComplex, fields.payload);
  request.put(fields.type_word, type_word != nullptr ? *type_word : std::int16_t{0});
  return set_status(status, send(request));
}

int ggdfpi(const std::int16_t* code_number, std::int16_t* status) {
  // A null pair sends code 0 and number 0.
  const std::int16_t code = code_number != nullptr ? code_number[0] : 0;
  const std::int16_t number = code_number != nullptr ? code_number[1] : 0;
  // Code 3 with number 0 is refused here without a request.
  if (code == 3 && number == 0) return set_status(status, protocol::kInvalidGraphicGroupCode);
  const protocol::GraphicGroupFields& fields = protocol::kGraphicGroupFields;
  protocol::RequestRecord request(protocol::kGraphicGroup, fields.payload);
  request.put(fields.code, code);
  // The number is sent as an unsigned 16-bit word, so -1 arrives as 65535.
  request.put(fields.number, static_cast<std::uint16_t>(number));
  return set_status(status, send(request));
}

}  // namespace vornel::client
