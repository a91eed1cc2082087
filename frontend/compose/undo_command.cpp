/*
 * Builds the command that undoes the last run on the main window's design file, or a stopped
 * result with a message and focus on the input file.
 */
#include "frontend/compose/undo_command.h"

#include <filesystem>

namespace vornel::frontend {

ComposeResult composeUndo(const FrontState& state) {
  ComposeResult result;
  // The title is set on every path, including when the command is built.
  result.title = kUndoTitle;
  const std::string& file = state.main.inputFile;
  // A ulf input is refused before the file is looked at.
  if (state.main.inputType == InputType::Ulf) {
    result.message =
        "Undo works on the design file that a run changed: choose the dgn input file type "
        "and that design file.";
    result.focus = ComposeFocus::InputFile;
    return result;
  }
  std::error_code error;
  // Passing error makes is_regular_file return false instead of throwing; missing files and
  // directories both stop here.
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
    result.message = "The File Does Not Exist";
    result.focus = ComposeFocus::InputFile;
    return result;
  }
  result.commandLine = "perl -S vornel.pl --undo -F " + file;
  result.program = "perl";
  result.arguments = {"-S", "vornel.pl", "--undo", "-F", file};
  return result;
}

}  // namespace vornel::frontend
