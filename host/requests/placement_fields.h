#pragma once
// Reading the fields that the placement requests share, and answering the
// extended placements.

#include "host/editing/design_editor.h"
#include "host/host_session.h"
#include "protocol/placement_requests.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vornel::host::requests {

// The editor of the open design file, or null with 953 in the reply.
editing::DesignEditor* editor_of(HostSession& session, Reply& reply);

// Level, graphic group (from the mode pair), symbology and the linkages of
// the attribute area at `attributes`. False (and 934 in `status`) when the
// attribute area runs past the request.
bool read_placement(HostSession& session, std::span<const std::byte> request, const protocol::PlacementHead& head,
                    std::size_t attributes, editing::Placement& placement, int& status);

// The linkage words of the attribute area at `attributes` (none when the
// request ends before it). False when the words run past the request.
bool read_linkages(std::span<const std::byte> request, std::size_t attributes, std::vector<std::uint16_t>& linkages);

// Keeps the TCB's next graphic group number above `graphic_group` when that
// is in use.
void note_graphic_group(HostSession& session, std::uint16_t graphic_group);

// Places `built`, at the requested position when an extended tail names
// one, and answers with the position and, when asked, the memory form.
void place_and_reply(HostSession& session, editing::DesignEditor& editor, editing::BuildResult built,
                     std::span<const std::byte> request, const protocol::ExtendedTail* tail, Reply& reply);

// Vertices of `count` points of the file's dimension from `area`; false
// when the request does not hold them.
bool read_points(std::span<const std::byte> request, protocol::FieldArray<std::int32_t> area, std::size_t count,
                 format::Dimension dimension, std::vector<editing::Point>& points);

}  // namespace vornel::host::requests
