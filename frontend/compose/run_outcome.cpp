/*
 * Turns the driver's ending status and its standard-error text into the words shown after a run or
 * an undo. eachDriverLine finds the lines that start with "vornel.pl: ", strips that prefix and
 * hands each line on, and the other helpers search those lines for fixed phrases. readDriverNotes
 * has to run on a run's output before outcomeText for the note about unchanged files to appear.
 */
#include "frontend/compose/run_outcome.h"

#include <csignal>
#include <optional>

namespace vornel::frontend {

namespace {

constexpr std::string_view kDriverPrefix = "vornel.pl: ";
constexpr std::string_view kFilesAsBefore = " are as before the run";
constexpr std::string_view kUndone = "undone: ";
constexpr std::string_view kNotUndone = "cannot undo: ";
constexpr std::string_view kBusy = "another run is working on ";

// Calls visit(line) for every line of the driver's own, without its prefix.
template <typename Visit>
void eachDriverLine(std::string_view output, Visit visit) {
  // Splits on '\n' and drops a trailing '\r' so that CRLF output still matches. A last line
  // without a newline is still visited, and lines without the prefix are ignored.
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kDriverPrefix.size()) == kDriverPrefix) visit(line.substr(kDriverPrefix.size()));
    at = end + 1;
  }
}

// The last line of the driver's own that begins with `start`.
std::optional<std::string_view> lastDriverLine(std::string_view output, std::string_view start) {
  std::optional<std::string_view> found;
  eachDriverLine(output, [&](std::string_view line) {
    // Later matches overwrite earlier ones, so the last match wins.
    if (line.substr(0, start.size()) == start) found = line;
  });
  return found;
}

}  // namespace

// Keeps the result in 0..255 even for negative codes: -1 gives ((-1 % 256) + 256) % 256 = 255, and
// 386 gives 130.
int statusModulo256(int code) { return ((code % 256) + 256) % 256; }

std::string outcomeText(const RunOutcome& outcome) {
  int status = 0;
  std::string text;
  if (outcome.killedBySignal) {
    if (outcome.signal == SIGINT) text = "Shell was Interupted";
    // Any signal is reported as 128 plus its number, so signal 9 becomes 137.
    status = statusModulo256(128 + outcome.signal);  // as a shell reports it
  } else {
    status = statusModulo256(outcome.exitCode);
  }
  if (text.empty()) {
    if (status == 0) return "Process Completed Successfully";
    // An exit status of 130 also reads as an interruption, even when no signal was recorded.
    text =
        status == kInterruptedStatus ? "Shell was Interupted" : "Abnormal Exit, Exit Code: " + std::to_string(status);
  }
  if (outcome.filesAsBefore) text += "\nThe design file and its database are as they were before the run.";
  return text;
}

void readDriverNotes(RunOutcome& outcome, std::string_view output) {
  // Reset first so that a note from an earlier run's output does not carry over.
  outcome.filesAsBefore = false;
  eachDriverLine(output, [&](std::string_view line) {
    if (line.find(kFilesAsBefore) != std::string_view::npos) outcome.filesAsBefore = true;
  });
}

std::string undoOutcomeText(const RunOutcome& outcome, std::string_view output) {
  // Counts as done only on a clean exit with an "undone: " line. Otherwise a "cannot undo: " line
  // is looked for before an "another run is working on " line, and only the first of these has its
  // phrase removed.
  if (!outcome.killedBySignal && outcome.exitCode == 0 && lastDriverLine(output, kUndone))
    return "The last run was undone: the design file and its database are as they were before it.";
  for (std::string_view start : {kNotUndone, kBusy}) {
    if (auto reason = lastDriverLine(output, start)) {
      if (start == kNotUndone) reason->remove_prefix(kNotUndone.size());
      return "The last run was not undone: " + std::string(*reason);
    }
  }
  // The note about unchanged files is dropped because it describes a run, not an undo.
  RunOutcome plain = outcome;
  plain.filesAsBefore = false;
  return "The last run was not undone. " + outcomeText(plain);
}

}  // namespace vornel::frontend
