// What one walk works on: the element read last, the current element's
// vertices, the chain being built and the attributes it keeps. The engine
// fills them; the work around it (joiner/stages/) reads and changes them at
// the walk's hooks.
#pragma once

#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/engine/element_vertices.h"
#include "joiner/run/run_context.h"

namespace vornel::joiner {

struct WalkState {
  explicit WalkState(const RunContext& run) : chain(run.dimen()), attributes(run.cfg) {}

  ElementBuffer element;
  CurrentElement current;
  ChainBuffer chain;
  ChainAttributes attributes;
};

}  // namespace vornel::joiner
