/*
 * Holds the steps that placement handlers share. Handlers call editor_of first, then
 * read_placement and read_points to fill the element's inputs, and finally place_and_reply.
 * read_placement masks the header fields to their bit widths, reads the linkages and advances the
 * TCB's next graphic group number past the one used. place_and_reply places the element and, for
 * extended requests, fills the reply with its position and, on request, its bytes.
 */
#include "host/requests/placement_fields.h"

#include "host/tcb_variables.h"
#include "protocol/position_words.h"
#include "protocol/status.h"

#include <algorithm>

namespace vornel::host::requests {

// On a null return the status is already set, so callers only need to return.
editing::DesignEditor* editor_of(HostSession& session, Reply& reply) {
  if (!session.file.is_open() || !session.file.editor_ready()) {
    reply.set_status(protocol::kNoDesignFileOpen);
    return nullptr;
  }
  return &session.file.editor();
}

bool read_linkages(std::span<const std::byte> request, std::size_t attributes, std::vector<std::uint16_t>& linkages) {
  const protocol::AttributeArea area = protocol::attribute_area(attributes);
  linkages.clear();
  // A record too short to hold the word count simply has no linkages, which is not an error.
  if (area.word_count.end() > request.size()) return true;
  const std::size_t words = area.word_count.load(request);
  // A word count claiming more words than the record holds is an error.
  if (area.words.end(words) > request.size()) return false;
  for (std::size_t i = 0; i < words; ++i) linkages.push_back(area.words[i].load(request));
  return true;
}

void note_graphic_group(HostSession& session, std::uint16_t graphic_group) {
  // Group 0 means the element belongs to no group and leaves the TCB alone.
  if (graphic_group == 0) return;
  auto tcb = session.tcb.bytes();
  const auto next = protocol::load<std::uint16_t>(tcb, tcb_offset::kGraphicGroup);
  // With next = 10, a group of 12 makes next 13, while a group of 5 leaves it at 10; 0xFFFF is
  // never stored here.
  if (graphic_group >= next && graphic_group < 0xFFFF)
    protocol::store(tcb, tcb_offset::kGraphicGroup, static_cast<std::uint16_t>(graphic_group + 1));
}

bool read_placement(HostSession& session, std::span<const std::byte> request, const protocol::PlacementHead& head,
                    std::size_t attributes, editing::Placement& placement, int& status) {
  // Bits above the level are the callers' flags, not part of the level.
  placement.level = static_cast<std::uint16_t>(head.level.load(request)) & 0x3F;
  placement.graphic_group = head.graphic_group().load(request);
  // Class keeps 4 bits, style 3, weight 5 and color 8: a weight of 0x25 becomes 5.
  placement.element_class = static_cast<std::uint16_t>(head.symbology.element_class.load(request) & 0x0F);
  placement.style = static_cast<std::uint16_t>(head.symbology.style.load(request)) & 0x7;
  placement.weight = static_cast<std::uint16_t>(head.symbology.weight.load(request)) & 0x1F;
  placement.color = static_cast<std::uint16_t>(head.symbology.color.load(request)) & 0xFF;
  // Only this step sets status; callers fall back to kInvalidElement when status is still 0.
  if (!read_linkages(request, attributes, placement.linkages)) {
    status = protocol::kInvalidElement;
    return false;
  }
  // The TCB's next graphic group number stays above every number in use.
  note_graphic_group(session, placement.graphic_group);
  return true;
}

void place_and_reply(HostSession&, editing::DesignEditor& editor, editing::BuildResult built,
                     std::span<const std::byte> request, const protocol::ExtendedTail* tail, Reply& reply) {
  std::uint32_t position = 0;
  std::vector<std::uint8_t> memory;
  int status = 0;
  // Element bytes are returned only for an extended request whose return flag is 1.
  const bool want_memory = tail != nullptr && tail->return_flag.load(request) == 1;
  const protocol::PositionWords at{tail != nullptr ? tail->block.load(request) : protocol::kNoPositionWord,
                                   tail != nullptr ? tail->byte.load(request) : protocol::kNoPositionWord};
  // A given position places the element there. Otherwise the editor chooses the position and
  // reports it back in `position`.
  if (tail != nullptr && protocol::position_given(at))
    status = editor.place_at(std::move(built), protocol::position_of(at), position, want_memory ? &memory : nullptr);
  else
    status = editor.place(std::move(built), position, want_memory ? &memory : nullptr);
  reply.set_status(status);
  // Failed placements and requests without a tail answer only the status.
  if (status != 0 || tail == nullptr) return;

  const protocol::PositionWords where = protocol::position_words(position);
  std::size_t room = 0;
  // Copies the smaller of the element's size and the caller's load size, with a negative load size
  // counting as 0: a 96-byte element with a load size of 64 returns 64 bytes.
  if (want_memory) room = std::min(memory.size(), static_cast<std::size_t>(std::max(tail->load_size(request), 0)));
  const protocol::ExtendedReplyFields& fields = protocol::kExtendedReply;
  auto& data = reply.data();
  // Zero-fills the data up to the element's offset, plus room for the copied bytes.
  data.assign(fields.element - protocol::kReplyDataOffset + room, std::byte{0});
  reply.put(fields.block, where.block);
  reply.put(fields.byte, where.byte);
  reply.put(fields.element_bytes, static_cast<std::int32_t>(room));
  std::copy_n(reinterpret_cast<const std::byte*>(memory.data()), room,
              data.begin() + static_cast<long>(fields.element - protocol::kReplyDataOffset));
}

bool read_points(std::span<const std::byte> request, protocol::FieldArray<std::int32_t> area, std::size_t count,
                 format::Dimension dimension, std::vector<editing::Point>& points) {
  const std::size_t per_point = dimension == format::Dimension::three ? 3 : 2;
  // The bounds are checked before points is cleared, so a failed read leaves points as it was; 5
  // points of a 2-D file need 10 int32 values within the record.
  if (area.end(count * per_point) > request.size()) return false;
  points.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // Points of 2-D files get z = 0.
    editing::Point p{area[per_point * i].load(request), area[per_point * i + 1].load(request), 0};
    if (per_point == 3) p.z = area[per_point * i + 2].load(request);
    points.push_back(p);
  }
  return true;
}

}  // namespace vornel::host::requests
