#pragma once
// The words shown after the driver ends. The driver's status arrives as a
// POSIX shell sees it (status & 255), so it is read modulo 256: -1 is 255.
// What the driver says about the design file (its lines "vornel.pl: ..."
// on standard error) adds a plain sentence: a failed or stopped run that
// left the files as they were, an undo done or refused.
#include <string>
#include <string_view>

namespace vornel::frontend {

struct RunOutcome {
  bool killedBySignal = false;
  int signal = 0;    // when killedBySignal
  int exitCode = 0;  // when not
  // The driver said the design file and its database are as before the run.
  bool filesAsBefore = false;
};

// Status 130 is how a shell reports a child ended by the console interrupt.
inline constexpr int kInterruptedStatus = 130;

int statusModulo256(int code);
std::string outcomeText(const RunOutcome& outcome);

// Sets what the driver's output says about the files.
void readDriverNotes(RunOutcome& outcome, std::string_view output);

// The words for the driver's --undo: done, or why not.
std::string undoOutcomeText(const RunOutcome& outcome, std::string_view output);

}  // namespace vornel::frontend
