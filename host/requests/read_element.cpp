#include "host/requests/handlers.h"
#include "host/requests/placement_fields.h"
#include "protocol/element_requests.h"
#include "protocol/position_words.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

namespace vornel::host::requests {

namespace {

// Puts `element` into the reply at record offset `at`.
void put_element(Reply& reply, std::size_t at, const std::vector<std::uint8_t>& element) {
  auto& data = reply.data();
  const std::size_t start = at - protocol::kReplyDataOffset;
  data.resize(start + element.size(), std::byte{0});
  std::copy_n(reinterpret_cast<const std::byte*>(element.data()), element.size(),
              data.begin() + static_cast<long>(start));
}

}  // namespace

// Read at block and byte (18): the reply has the element's size in words
// plus two, its block and its byte word, then the element in memory form,
// or as it lies in the file when the raw flag is set.
void read_element(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::ReadElementFields& fields = protocol::kReadElementFields;
  const protocol::PositionWords where{fields.block.load(request), fields.byte.load(request)};
  const bool raw = fields.raw.load(request) != 0;
  std::vector<std::uint8_t> element;
  if (int status = editor->read(protocol::position_of(where), element, raw); status != 0) {
    reply.set_status(status);
    return;
  }
  put_element(reply, fields.reply_element, element);
  reply.put(fields.reply_size, static_cast<std::uint16_t>((element.size() + 4) / 2));
  reply.put(fields.reply_block, where.block);
  reply.put(fields.reply_byte, where.byte);
}

// Read at a byte position (125): the memory form in the reply.
void read_element_at(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  editing::DesignEditor* editor = editor_of(session, reply);
  if (editor == nullptr) return;
  const protocol::ElementAtFields& fields = protocol::kElementAtFields;
  const auto position = fields.position.load(request);
  std::vector<std::uint8_t> element;
  const int status =
      position < 0 ? protocol::kAtEndOfFile : editor->read(static_cast<std::uint32_t>(position), element);
  reply.set_status(status);
  if (status == 0) put_element(reply, fields.element, element);
}

}  // namespace vornel::host::requests
