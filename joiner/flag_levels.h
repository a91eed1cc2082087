// Which flags a set of joiner options places, and on which level: what the
// level warnings check and what a picture of the run needs to tell the kinds
// of flag apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "joiner/run_config.h"

namespace vornel::joiner {

// One kind per option: the four symbology flags of -S share one level, so a
// picture cannot tell them apart and they are one use here.
enum class FlagUse : std::uint8_t {
  dangle,            // -D
  multi_join,        // -M
  join_point,        // -J
  overshoot,         // -OF
  multiple_nodes,    // -Pfdups
  zinger,            // -W with a negative angle
  value_change,      // -NV with a level
  level_change,      // -L F
  symbology_change,  // -S with f
};

struct FlagLevel {
  FlagUse use;
  const char* option;  // as a user writes it, "-D"
  int level;
  const char* flags;  // what is placed, "dangling-end circles"
};

// The flags the completed configuration places, in the order above.
std::vector<FlagLevel> flag_levels(const RunConfig& cfg);

// Reads `args` (args[0] is the program name) with the joiner's own option
// reader, as the joiner would, and gives the flags they place; or the reason
// the joiner refuses them, as one line. No run is configured: the driver's
// environment is not needed, and options that need it read it as empty.
std::variant<std::vector<FlagLevel>, std::string> flag_levels_of_options(std::span<const std::string_view> args);

}  // namespace vornel::joiner
