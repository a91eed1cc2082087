#pragma once
// What the run driver recorded of the last completed run on a design file:
// the options it gave the tools, kept in FILE.dgn.vornel/undo/after. The
// folder may sit where others can write, so the record is used only when the
// folder, its undo folder and the file are the user's own, writable by no one
// else, none of them a link, and when it names this very file and this very
// content (the fingerprint of the run's result matches the bytes read).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vornel::dgntool {

struct RecordedOptions {
  std::string record;                             // the record's path, for messages
  std::optional<std::vector<std::string>> words;  // the options, one argument each
  std::string unused_because;                     // set when a record is there but not used
};

// The options of the run whose result `bytes` (read from `design`) is;
// no words when there is no usable record.
RecordedOptions recorded_options(const std::string& design, std::span<const std::uint8_t> bytes);

}  // namespace vornel::dgntool
