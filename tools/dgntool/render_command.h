#pragma once
// dgntool render: a design file's linework as a PNG or SVG picture, or with
// a second, earlier copy of the file what a run changed.

#include <optional>
#include <string>

namespace vornel::dgntool {

struct RenderArguments {
  std::string design;
  std::string picture;
  std::optional<std::string> before;  // the design file before the run
  std::optional<std::string> levels;  // a level list, "10,11" or "1-3"
  std::optional<std::string> width;   // pixels
  std::optional<std::string> flags;   // the joiner's options that place the flags
};

// The kinds of flag come from `flags`, else from the run driver's record of
// the run that left the design file as it is (see run_record.h); without
// either, flags are drawn by level as every other element.
//
// Exit statuses as the other commands: 1 usage, 2 unreadable input or not a
// design file, 3 a damaged file (what lies before the damage is drawn), 4
// the picture cannot be written. Messages are "dgntool: NAME: reason" lines
// on standard error.
int render(const RenderArguments& arguments);

}  // namespace vornel::dgntool
