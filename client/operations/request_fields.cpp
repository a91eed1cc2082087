/*
 * Shared helpers for building operation requests: they read the design file's dimension and the
 * active class and symbology from the TCB bytes, write symbology, mode and level fields into a
 * RequestRecord, pack a caller's attribute buffer into a placement's attribute area, and fill and
 * read back the extended tail. A placement typically gets its words from attribute_words, sizes
 * the record with placement_request, fills it with the put_ helpers and put_extended_tail, calls
 * send, and on success hands the reply to take_extended_reply. The state these functions share is
 * the TCB byte area from tcb_bytes(). They read it at each call, and LineStyleGuard writes its
 * line style for the span of one request and then puts it back.
 */
#include "client/operations/request_fields.h"

#include "client/connection/host_connection.h"
#include "client/operations/place_shared.h"
#include "format/symbology.h"
#include "protocol/position_words.h"
#include "protocol/tcb_layout.h"

#include <algorithm>
#include <cstring>

namespace vornel::client {

namespace {

// In a linkage's header word this bit marks a user linkage. Its length is taken from the header's
// low byte; any other linkage counts as 4 words.
constexpr std::uint16_t kUserLinkageBit = 0x1000;
// No element holds more linkage words than this.
constexpr std::size_t kMaxLinkageWords = 768;

}  // namespace

// Reads the TCB on every call, so the answer follows the currently open file. Any dimension value
// other than 3 counts as 2-D.
bool three_dimensional() { return protocol::kTcbDimension.load(tcb_bytes()) == 3; }
// Counts int32 coordinates per vertex. For example, a 3-D file takes 3 and a line's two points
// take 6 values.
std::size_t coordinates_per_point() { return three_dimensional() ? 3 : 2; }

// Values come from the TCB at call time. Only the low four bits of the active class are kept: the
// tests store 0x35 and read back class 5.
Symbology symbology_or_active(const Symbology* given) {
  if (given != nullptr) return *given;
  const auto active = protocol::kTcbActiveSymbology.load(tcb_bytes());
  Symbology s;
  s.element_class = protocol::kTcbActiveClass.load(tcb_bytes()) & 0x0F;
  // The active symbology word packs style, weight and color. The tests store 5 | (7 << 3) | (33 <<
  // 8) and get style 5, weight 7 and color 33 back in the element.
  const format::LineSymbology line = format::decode_symbology(static_cast<std::uint16_t>(active));
  s.style = static_cast<std::int16_t>(line.style);
  s.weight = static_cast<std::int16_t>(line.weight);
  s.color = static_cast<std::int16_t>(line.color);
  return s;
}

void put_symbology(protocol::RequestRecord& request, const protocol::SymbologyFields& fields, const Symbology& s) {
  request.put(fields.element_class, s.element_class);
  request.put(fields.style, s.style);
  request.put(fields.weight, s.weight);
  request.put(fields.color, s.color);
}

void put_text_symbology(protocol::RequestRecord& request, const protocol::TextSymbologyFields& fields,
                        const TextSymbology* given) {
  // With no text symbology given, the active line symbology is sent and both extra words are zero.
  const TextSymbology s = given != nullptr ? *given : TextSymbology{symbology_or_active(nullptr), 0, 0};
  put_symbology(request, fields.symbology, s.symbology);
  request.put(fields.word1, s.word1);
  request.put(fields.word2, s.word2);
}

void put_mode_and_level(protocol::RequestRecord& request, const protocol::PlacementHead& head,
                        const std::int16_t* mode_pair, const std::int16_t* level) {
  request.put(head.mode_pair, mode_pair_value(mode_pair));
  request.put(head.level, level_value(level));
}

// The buffer is laid out as a linkage count, a marker, then the linkage words from index 2. Each
// linkage is copied whole, so the result is either every linkage or nothing.
std::vector<std::uint16_t> attribute_words(const std::int16_t* attributes, bool& too_long) {
  // Cleared first so that only the overflow exit leaves it set. The other empty returns report
  // false.
  too_long = false;
  if (attributes == nullptr) return {};
  const std::int16_t count = attributes[0];
  const std::int16_t marker = attributes[1];
  // A single linkage is accepted whatever its marker. Two or more need a negative marker, as in
  // the tests' {1, -1, ...} buffers.
  if (count <= 0 || (count >= 2 && marker >= 0)) return {};
  std::vector<std::uint16_t> words;
  const auto* at = reinterpret_cast<const std::uint16_t*>(attributes + 2);
  for (int k = 0; k < count; ++k) {
    const std::uint16_t header = *at;
    // A plain linkage is a header and three words. The tests' {0x0000, 12, 345, 0} is copied as
    // exactly these 4 words.
    std::size_t length = 4;
    if ((header & kUserLinkageBit) != 0) {
      // For a user linkage the low byte holds its length less one and must leave 3 mod 4. For
      // example, header 0x1007 gives low 7 and 8 words, while the tests' 0x1005 gives 5 % 4 == 1
      // and the placement goes out with no linkage.
      const std::size_t low = header & 0xFF;
      if (low % 4 != 3) return {};  // a broken user linkage spoils the buffer
      length = low + 1;
    }
    // Checked before each insert, so the result never passes kMaxLinkageWords. An overflow drops
    // everything rather than cutting a linkage short.
    if (words.size() + length > kMaxLinkageWords) {
      too_long = true;
      return {};
    }
    words.insert(words.end(), at, at + length);
    at += length;
  }
  return words;
}

// The payload is max(base, start of the attribute words less the record head) plus 2 bytes per
// word. For example, base 40, words at record offset 52 and a head of 8 give max(40, 44) + 2·3 =
// 50 bytes for three words.
protocol::RequestRecord placement_request(std::int32_t code, std::size_t base, std::size_t attribute_offset,
                                          const std::vector<std::uint16_t>& words) {
  const protocol::AttributeArea area = protocol::attribute_area(attribute_offset);
  // The record always reaches past the attribute area's count, whatever the base.
  const std::size_t payload = std::max(base, area.words.offset - protocol::kRecordHead) + 2 * words.size();
  protocol::RequestRecord request(code, payload);
  // The count is written even when it is zero, so an empty buffer still sends a valid empty area.
  request.put(area.word_count, static_cast<std::uint16_t>(words.size()));
  for (std::size_t i = 0; i < words.size(); ++i) request.put(area.words[i], words[i]);
  return request;
}

// The range words go out only for 2-D files. Each absent value takes its default: the full int32
// range, option 0, default position words, return flag 0 and size 0.
void put_extended_tail(protocol::RequestRecord& request, const protocol::ExtendedTail& tail,
                       const ExtendedArguments& args) {
  if (!three_dimensional()) {
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int32; the value
    // is INT32_MIN.
    request.put(tail.low, args.low != nullptr ? *args.low : std::int32_t{-2147483647 - 1});
    request.put(tail.high, args.high != nullptr ? *args.high : std::int32_t{2147483647});
  }
  request.put(tail.option, args.option != nullptr ? *args.option : std::int16_t{0});
  protocol::PositionWords where;
  // The position is used only when block and byte are both given. A pair of -1 and -1, as the
  // tests pass, counts as no position.
  if (args.block != nullptr && args.byte != nullptr && !(*args.block == -1 && *args.byte == -1))
    where = protocol::position_words(*args.block, *args.byte);
  request.put(tail.block, where.block);
  request.put(tail.byte, where.byte);
  // An element copy is asked for only when both the buffer and its size pointer exist;
  // take_extended_reply copies under the same condition.
  const bool wants_element = args.element != nullptr && args.size != nullptr;
  request.put(tail.return_flag, static_cast<std::int16_t>(wants_element ? 1 : 0));
  tail.store_size(request.bytes(), args.size != nullptr ? *args.size : 0);
}

// Block and byte are written back whenever their pointers are given. The element copy follows only
// when both element and size are given.
void take_extended_reply(std::span<const std::byte> reply, const ExtendedArguments& args) {
  const protocol::ExtendedReplyFields& fields = protocol::kExtendedReply;
  const protocol::PositionWords where{fields.block.load(reply), fields.byte.load(reply)};
  if (args.block != nullptr) *args.block = protocol::block_of(where);
  if (args.byte != nullptr) *args.byte = protocol::byte_of(where);
  if (args.element == nullptr || args.size == nullptr) return;
  // Never more than the caller's buffer holds, nor than the reply carries.
  const auto count = fields.element_bytes.load(reply);
  // A negative caller size counts as no room, so nothing is copied.
  const std::size_t room = static_cast<std::size_t>(std::max(*args.size, 0));
  const std::size_t carried = carried_from(reply, fields.element);
  // The copy is the smallest of the reply's element count, the caller's room and the bytes the
  // reply holds. For example, a reported 60, a room of 512 and 60 held give 60, and size becomes
  // 60.
  const std::size_t copied = std::min({static_cast<std::size_t>(std::max(count, 0)), room, carried});
  std::memcpy(args.element, reply.data() + fields.element, copied);
  *args.size = static_cast<std::int32_t>(copied);
}

// The guard is active only with an explicit symbology and a non-empty TCB. The line style is
// saved, then cleared to 0 for the request; the tests see a stored 9 come back after such a
// placement.
LineStyleGuard::LineStyleGuard(bool symbology_given) : active_(symbology_given && !tcb_bytes().empty()) {
  if (!active_) return;
  saved_ = protocol::kTcbLineStyle.load(tcb_bytes());
  protocol::kTcbLineStyle.store(tcb_bytes(), 0);
}

LineStyleGuard::~LineStyleGuard() {
  // Restoring happens on scope exit, so early returns and failed sends also put the style back.
  // Copying is deleted so the restore runs once.
  if (active_) protocol::kTcbLineStyle.store(tcb_bytes(), saved_);
}

// The record's length field counts bytes after the head, and the reply buffer bounds it again. For
// example, a head of 8, a length of 100, a 4096-byte buffer and offset 40 give min(4096, 108) - 40
// = 68. A negative length counts as 0, and an offset at or past the end gives 0.
std::size_t carried_from(std::span<const std::byte> reply, std::size_t offset) {
  const auto length =
      protocol::kRecordHead + static_cast<std::size_t>(std::max(protocol::kRecordLength.load(reply), 0));
  const std::size_t end = std::min(reply.size(), length);
  return end > offset ? end - offset : 0;
}

// Forwards to send_crc with its last flag false. The default empty span suits requests whose only
// answer is the status.
int send(protocol::RequestRecord& request, std::span<std::byte> reply) { return send_crc(request, reply, false); }

// Returns the code it stores, so callers can `return set_status(status, code);` and the status
// word always repeats the result. The tests check this with EXPECT_EQ(status, result).
int set_status(std::int16_t* status, int code) {
  if (status != nullptr) *status = static_cast<std::int16_t>(code);
  return code;
}

}  // namespace vornel::client
