// Reading the element of a point record for the walk. Each place of the
// walk reports an element it cannot read, or finds deleted, with its own
// message and exit status, which users and scripts know it by.
#pragma once

#include <cstdint>
#include <ostream>

#include "joiner/engine/element_buffer.h"

namespace vornel::joiner {

// The places of the walk that read an element.
enum class ReadPlace {
  chain_start,     // the element a chain starts with, in the line passes
  line_candidate,  // the other element at a pass-through node of the line passes
  ring_start,      // the element a ring walk starts with
  ring_candidate,  // the other element at a node of a ring walk
  ring_return,     // the element at the ring's start, after a first break
};

struct ReadOutcome {
  // False only where a failed read lets the walk go on (ring_return); the
  // buffer then still holds the element read before.
  bool read = true;
  // The buffer holds a cell, text node, ellipse or text: such an element
  // ends a walk and is never joined.
  bool point_element = false;
};

// Reads the element at `position` (the element of record `record`) into
// `element`. A failed read or a deleted element prints the place's message
// and ends the run with its exit status (throws RunEnd), except a failed
// read at ring_return, which is printed and handed back.
[[nodiscard]] ReadOutcome read_candidate(ElementBuffer& element, std::ostream& out, ReadPlace place,
                                         std::int32_t record, std::int32_t position);

}  // namespace vornel::joiner
