// What a text element holds, as the host reads it.

#include "client/operations/request_fields.h"
#include "format/element_header.h"
#include "protocol/element_requests.h"
#include "protocol/status.h"

#include <algorithm>
#include <cstring>

namespace vornel::client {

// Sends a text element to the host in a text inquiry request and unpacks the reply into each
// output the caller passed, skipping null ones. The element's words-to-follow word decides how
// many of its words go out. Whether the host reports a three-dimensional design decides how wide
// the rotation and origin are.
int textchar(const std::uint16_t* text, void* size_words, double* matrix, std::int16_t* word,
             TextParameters* parameters, TextSymbology* symbology, std::int32_t* origin, char* characters,
             std::int16_t* status) {
  if (text == nullptr) return set_status(status, protocol::kInvalidElement);
  // The word is read as signed, so one with its top bit set counts as negative and is rejected. A
  // record too large for one request is rejected as well.
  const auto words_to_follow = static_cast<std::int16_t>(text[1]);
  if (words_to_follow < 0 ||
      format::record_size(static_cast<std::uint64_t>(words_to_follow)) > protocol::kMaxCarriedElementBytes)
    return set_status(status, protocol::kInvalidElement);
  const std::size_t bytes = format::record_size(static_cast<std::uint64_t>(words_to_follow));
  const protocol::TextInquiryFields& fields = protocol::kTextInquiryFields;
  protocol::RequestRecord request(protocol::kTextInquiry, bytes);
  request.put_bytes(fields.element, std::as_bytes(std::span(text, bytes / 2)));
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  // A failed send leaves every output untouched and returns the send result as the status.
  if (result != 0) return set_status(status, result);
  const bool three_d = three_dimensional();
  const std::byte* r = reply.data();
  // The counts, the rotation, the level and the parameters go out as the
  // reply has them.
  if (size_words != nullptr) std::memcpy(size_words, r + fields.character_count.offset, 4);
  // Nine doubles in three dimensions, one in two.
  if (matrix != nullptr) std::memcpy(matrix, r + fields.rotation.offset, three_d ? 72 : 8);
  if (word != nullptr) std::memcpy(word, r + fields.level.offset, 2);
  if (parameters != nullptr) std::memcpy(parameters, r + fields.parameters.width.offset, protocol::kTextParameterBytes);
  if (symbology != nullptr) {
    symbology->symbology.element_class = fields.symbology.symbology.element_class.load(reply);
    symbology->symbology.style = fields.symbology.symbology.style.load(reply);
    symbology->symbology.weight = fields.symbology.symbology.weight.load(reply);
    symbology->symbology.color = fields.symbology.symbology.color.load(reply);
    symbology->word1 = fields.symbology.word1.load(reply);
    symbology->word2 = fields.symbology.word2.load(reply);
  }
  // Three 32-bit coordinates in three dimensions, two in two.
  if (origin != nullptr) std::memcpy(origin, r + fields.origin.offset, three_d ? 12 : 8);
  if (characters != nullptr) {
    // The reply's character count, raised to 0 if negative and capped at 255 and at what the reply
    // carries; the terminator goes after them, so characters must hold up to 256 bytes.
    const auto count = std::min<std::size_t>(std::max<std::int16_t>(fields.parameters.character_count.load(reply), 0),
                                             std::min<std::size_t>(255, carried_from(reply, fields.characters)));
    std::memcpy(characters, r + fields.characters, count);
    characters[count] = '\0';
  }
  return set_status(status, 0);
}

}  // namespace vornel::client
