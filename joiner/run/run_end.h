// How a run stops before its normal finish. Both are thrown after their
// messages are printed; the owner of the run catches them.
#pragma once

namespace vornel::joiner {

// The process ends with this status; nothing more is printed.
struct RunEnd {
  int status = 0;
};

// The walk cannot go on and the run finishes early, with the summary of
// that finish: at the label limit, or when an element's far end is missing
// (kExitLostEndInLinePass or kExitLostEndInRingPass).
struct FinishEarly {
  enum class Why { label_limit, lost_end };
  Why why = Why::label_limit;
  int status = 0;
};

}  // namespace vornel::joiner
