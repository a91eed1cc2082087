// Reading, rewriting and deleting elements at their positions.

#include "client/connection/host_connection.h"
#include "client/operations/request_fields.h"
#include "client/session/session_state.h"
#include "format/element_header.h"
#include "format/element_words.h"
#include "protocol/element_requests.h"
#include "protocol/position_words.h"
#include "protocol/status.h"

#include <algorithm>
#include <cstring>

namespace vornel::client {

namespace {

protocol::PositionWords words_of(const std::int32_t* block, const std::int16_t* byte) {
  // A null block or byte reads as zero.
  return protocol::position_words(block != nullptr ? *block : 0, byte != nullptr ? *byte : std::int16_t{0});
}

// Bytes of the element at `element_offset` of a reply, by its words-to-follow.
std::size_t record_bytes(std::span<const std::byte> reply, std::size_t element_offset) {
  // The word at offset + 2 is the element's words-to-follow, and format::record_size turns it into
  // the bytes of the whole record.
  return format::record_size(protocol::load<std::uint16_t>(reply, element_offset + 2));
}

// The memory form of the element at `position` from the session's mapping,
// written straight into `into`, which has room for a carried element
// (kMaxCarriedElementBytes, more than any memory form); `held` receives the
// bytes the read gave. The read's status.
int read_mapped(MappedDesign& mapped, std::uint32_t position, std::uint8_t* into, std::size_t& held) {
  // This guarantees that the memory form written straight into the caller's buffer fits in the
  // space that buffer is sized for.
  static_assert(MappedDesign::kMemoryBytes <= protocol::kMaxCarriedElementBytes);
  // A delete of the element that waits in the batch is stored first, so
  // the read sees its mark as a read through the host would.
  DeleteBatch& deletes = connection_state().deletes;
  // The result of this early send is discarded; any failure stays in the batch for sync_deletes to
  // return.
  if (!deletes.empty() && deletes.holds(position)) static_cast<void>(deletes.send());
  return mapped.read(position, std::span<std::uint8_t, MappedDesign::kMemoryBytes>(into, MappedDesign::kMemoryBytes),
                     held);
}

}  // namespace

// record[0] receives a word count, record[1] and record[2] the block and byte words, and the
// element itself starts at record[4].
int rddfpi(const std::int32_t* block, const std::int16_t* byte, const std::int16_t* raw, std::uint16_t* record,
           std::int16_t* status) {
  const protocol::ReadElementFields& fields = protocol::kReadElementFields;
  const protocol::PositionWords where = words_of(block, byte);
  protocol::RequestRecord request(protocol::kReadElement, fields.payload);
  request.put(fields.block, where.block);
  request.put(fields.byte, where.byte);
  const std::int16_t raw_flag = raw != nullptr ? *raw : 0;
  // The mapping is read directly only for a cooked read into a real buffer; then the request built
  // above is never sent.
  if (MappedDesign* mapped = mapped_design(); mapped != nullptr && raw_flag == 0 && record != nullptr) {
    std::size_t held = 0;
    const int result =
        read_mapped(*mapped, protocol::position_of(where), reinterpret_cast<std::uint8_t*>(record + 4), held);
    if (result == 0) {
      // The count covers the held bytes plus four; for example, held = 36 gives (36 + 4) / 2 = 20.
      record[0] = static_cast<std::uint16_t>((held + 4) / 2);
      record[1] = where.block;
      record[2] = where.byte;
    }
    return set_status(status, result);
  }
  request.put(fields.raw, raw_flag);
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  if (result != 0 || record == nullptr) return set_status(status, result);
  const auto first = fields.reply_size.load(reply);
  record[0] = first;
  record[1] = fields.reply_block.load(reply);
  record[2] = fields.reply_byte.load(reply);
  const std::size_t wanted =
      raw_flag != 0 ? (first >= 2 ? std::size_t{first} * 2 - 4 : 0) : record_bytes(reply, fields.reply_element);
  const std::size_t copied =
      std::min({wanted, carried_from(reply, fields.reply_element), protocol::kMaxCarriedElementBytes});
  std::memcpy(record + 4, reply.data() + fields.reply_element, copied);
  return set_status(status, result);
}

// Returns the status itself rather than through a status pointer; with a mapping, a negative
// position reports end of file without contacting the host.
int ms_read_element(std::uint16_t* element, const std::int32_t* file, const std::int32_t* position) {
  if (MappedDesign* mapped = mapped_design(); mapped != nullptr && element != nullptr) {
    const std::int32_t at = position != nullptr ? *position : 0;
    if (at < 0) return protocol::kAtEndOfFile;
    std::size_t held = 0;
    return read_mapped(*mapped, static_cast<std::uint32_t>(at), reinterpret_cast<std::uint8_t*>(element), held);
  }
  const protocol::ElementAtFields& fields = protocol::kElementAtFields;
  protocol::RequestRecord request(protocol::kReadElementAt, fields.payload);
  request.put(fields.file, file != nullptr ? *file : 0);
  request.put(fields.position, position != nullptr ? *position : 0);
  protocol::ReplyBuffer reply;
  const int result = send(request, reply);
  // A null element still gets the read's status, but nothing is copied.
  if (result != 0 || element == nullptr) return result;
  const std::size_t copied = std::min(
      {record_bytes(reply, fields.element), carried_from(reply, fields.element), protocol::kMaxCarriedElementBytes});
  std::memcpy(element, reply.data() + fields.element, copied);
  return 0;
}

int ms_write_element(const std::uint16_t* element, const std::int32_t* file, const std::int32_t* position) {
  if (element == nullptr) return protocol::kInvalidElement;
  // element[1] is the words-to-follow, from which the whole record's byte length is derived before
  // anything is sent.
  const std::size_t bytes = format::record_size(element[1]);
  if (bytes > protocol::kMaxCarriedElementBytes) return protocol::kInvalidElement;  // no element is that long
  const protocol::ElementAtFields& fields = protocol::kElementAtFields;
  protocol::RequestRecord request(protocol::kWriteElementAt, fields.payload + bytes);
  request.put(fields.file, file != nullptr ? *file : 0);
  request.put(fields.position, position != nullptr ? *position : 0);
  // bytes / 2 uint16 words are taken from element, which is exactly the record's byte length.
  request.put_bytes(fields.element, std::as_bytes(std::span(element, bytes / 2)));
  return send(request);
}

// Deletes are queued only when a mapping exists and the queue is attached; otherwise each delete
// goes to the host at once through delete_element.
int delete_element_batched(const std::int32_t* block, const std::int16_t* byte, const std::int16_t* flags,
                           std::int16_t* status) {
  MappedDesign* mapped = mapped_design();
  ConnectionState& connection = connection_state();
  if (mapped == nullptr || !connection.queue.attached()) return delete_element(block, byte, flags, status);
  const std::uint32_t position = protocol::position_of(words_of(block, byte));
  // Flag bit 0x4000 asks for a raw delete, which leaves components in place; any other flags
  // delete the components with the element.
  const bool raw = flags != nullptr && (*flags & 0x4000) != 0;
  connection.deletes.add(position, block != nullptr ? *block : 0, byte != nullptr ? *byte : std::int16_t{0}, !raw);
  // The mapping shows a component's deleted mark only once the host has
  // stored it: a header that takes components with it goes at once.
  const int type = mapped->type_at(position);
  // The batch is sent when it is full, or at once for a non-raw delete of an element that leads
  // components; a negative type from the mapping never forces a send.
  if (connection.deletes.full() || (!raw && type >= 0 && format::leads_components(type)))
    static_cast<void>(connection.deletes.send());
  // A queued delete always reports success here; failures appear later from sync_deletes.
  return set_status(status, 0);
}

// Sends whatever is still queued and then hands over every failure collected since the last take,
// including failures from earlier automatic sends.
std::vector<DeleteFailure> sync_deletes() {
  DeleteBatch& deletes = connection_state().deletes;
  static_cast<void>(deletes.send());
  return deletes.take_failures();
}

int delete_element(const std::int32_t* block, const std::int16_t* byte, const std::int16_t* flags,
                   std::int16_t* status) {
  const protocol::DeleteElementFields& fields = protocol::kDeleteElementFields;
  const protocol::PositionWords where = words_of(block, byte);
  protocol::RequestRecord request(protocol::kDeleteElement, fields.payload);
  request.put(fields.block, where.block);
  request.put(fields.byte, where.byte);
  const bool raw = flags != nullptr && (*flags & 0x4000) != 0;
  // with_components is 1 unless the raw bit 0x4000 is set in flags.
  request.put(fields.with_components, static_cast<std::int16_t>(raw ? 0 : 1));
  return set_status(status, send(request));
}

}  // namespace vornel::client
