/*
 * Reads and updates the TCB's next graphic group number, a 16-bit word at kGraphicGroup in the TCB
 * bytes. Codes 1 and 2 answer with reply data that ends at the number field and is zero-filled
 * before it.
 */
#include "host/requests/handlers.h"
#include "host/tcb_variables.h"
#include "protocol/placement_requests.h"
#include "protocol/status.h"

namespace vornel::host::requests {

// Graphic group (20): code 1 takes the TCB's next number (answered in the
// reply) and advances it; code 2 answers it unchanged; code 3 sets it.
void graphic_group(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  const protocol::GraphicGroupFields& fields = protocol::kGraphicGroupFields;
  auto tcb = session.tcb.bytes();
  const auto code = fields.code.load(request);
  const auto number = fields.number.load(request);
  const auto next = protocol::load<std::uint16_t>(tcb, tcb_offset::kGraphicGroup);
  auto answer = [&](std::uint16_t value) {
    reply.data().assign(fields.reply_number.end() - protocol::kReplyDataOffset, std::byte{0});
    reply.put(fields.reply_number, value);
  };
  switch (code) {
    case 1:
      // 0 and 0xFFFF are never handed out. From 0xFFFE, code 1 answers 0xFFFE and stores 0xFFFF,
      // so every later take fails until code 3 sets a new number.
      if (next == 0 || next == 0xFFFF) {
        reply.set_status(protocol::kInvalidGraphicGroupNumber);
        return;
      }
      answer(next);
      protocol::store(tcb, tcb_offset::kGraphicGroup, static_cast<std::uint16_t>(next + 1));
      return;
    case 2:
      answer(next);
      return;
    case 3:
      if (number == 0 || number == 0xFFFF) {
        reply.set_status(protocol::kInvalidGraphicGroupNumber);
        return;
      }
      // Code 3 answers no data, only the default status.
      protocol::store(tcb, tcb_offset::kGraphicGroup, number);
      return;
    default:
      reply.set_status(protocol::kInvalidGraphicGroupCode);
  }
}

}  // namespace vornel::host::requests
