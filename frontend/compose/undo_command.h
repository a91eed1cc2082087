#pragma once
// The command line that undoes the last completed run on the design file the
// main window names: "perl -S vornel.pl --undo -F FILE". The driver keeps
// the state before a run beside the design file, so only a design file
// (the dgn input type) can be undone.
#include "frontend/compose/composer.h"
#include "frontend/compose/front_state.h"

namespace vornel::frontend {

inline constexpr const char* kUndoTitle = "Undo last run";

ComposeResult composeUndo(const FrontState& state);

}  // namespace vornel::frontend
