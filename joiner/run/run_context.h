// What every part of a run reads and none changes: the configuration, the
// values the set-up derived from the design file, and the console that
// every message goes to.
#pragma once

#include <ostream>

#include "joiner/run/setup_values.h"
#include "joiner/run_config.h"

namespace vornel::joiner {

struct RunContext {
  const RunConfig& cfg;
  const SetupValues& setup;
  std::ostream& out;

  int dimen() const { return cfg.dimen; }
};

}  // namespace vornel::joiner
