// The vertices an element contributes to a chain: its own, stroked by the
// host for arcs, curves to stroke and B-spline curves, or a complex chain's
// components joined.
#pragma once

#include <cstdint>
#include <vector>

#include "joiner/engine/element_buffer.h"
#include "joiner/run/run_context.h"
#include "protocol/element_requests.h"

namespace vornel::joiner {

// The element the walk appends next: its vertices, copied from the element
// or the stroke buffer, and how it is joined.
struct CurrentElement {
  int type_code = 0;  // the element type; kStrokedCurveTypeCode for a stroked curve
  std::int32_t linepts = 0;
  bool loop = false;  // closed; tested for the element that starts a chain
  std::int32_t position = 0;
  // Used vertices, dimen each: room for any element's own or stroked
  // vertices; an expanded complex chain longer than that grows it.
  std::vector<std::int32_t> vertices = std::vector<std::int32_t>(protocol::kStrokeBufferBytes / 4);
};

// A curve stroked into a line string is written as one.
inline constexpr int kStrokedCurveTypeCode = 110;

enum class VertexSource { element, stroked, unavailable };

// Fills `current` (type code, linepts, vertices, and with `start_element`
// the loop test) from the element in `element`, which lies at file position
// current.position; complex chains are expanded from their components.
// `unavailable` for an element that yields no vertex. A complex chain whose
// component cannot be read ends the run: RunEnd with
// kExitComplexComponentUnreadable, after its message.
[[nodiscard]] VertexSource load_element_vertices(const RunContext& run, const ElementBuffer& element,
                                                 CurrentElement& current, bool start_element);

}  // namespace vornel::joiner
