// The words after a run or an undo, from the driver's status and what the
// driver said about the design file.
#include "frontend/compose/run_outcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/compose/undo_command.h"

namespace vornel::frontend {
namespace {

// Builds an outcome as if the driver exited with the given code. The output goes through
// readDriverNotes so that the text functions see what the driver said about the design file; empty
// output means the driver said nothing.
RunOutcome exited(int code, const std::string& output = {}) {
  RunOutcome outcome;
  outcome.exitCode = code;
  readDriverNotes(outcome, output);
  return outcome;
}

// Each case pairs an exit status and driver output with the exact text expected. Status 0 reads as
// completed even when the output reports an earlier unfinished run being put back. A non-zero
// status names its code. The second line about the files being as before is added only when the
// driver's own restored or nothing-was-changed note is present.
TEST(RunOutcomeText, NamesTheStatusAndWhetherTheFilesAreAsBefore) {
  const std::string restored =
      "\nvornel.pl: vornel failed with status 199 - run stopped\n"
      "\nvornel.pl: restored: roads.dgn and roads.db are as before the run\n";
  const std::string interrupted =
      "\nvornel.pl: interrupted (SIGINT) while vornel was running; restored: roads.dgn and roads.db are as "
      "before the run\n";
  const std::string before_start =
      "\nvornel.pl: interrupted (SIGINT) while pellax was running; nothing was changed: roads.dgn and roads.db "
      "are as before the run\n";
  const std::string earlier_run_restored =
      "\nvornel.pl: restored after a run that did not finish (pid 5, started 2026-01-01 10:00:00: perl -S "
      "vornel.pl -F roads.dgn): roads.dgn and roads.db are as before that run\n";
  // The last case has a line ending like the driver's note but starting with another tool's name
  // instead of "vornel.pl:". With status 2 it gets no second line, so wording alone does not
  // produce the note.
  const struct Case {
    const char* name;
    RunOutcome outcome;
    const char* text;
  } cases[] = {
      {"completed", exited(0, earlier_run_restored), "Process Completed Successfully"},
      {"failed and put back", exited(199, restored),
       "Abnormal Exit, Exit Code: 199\nThe design file and its database are as they were before the run."},
      {"stopped and put back", exited(130, interrupted),
       "Shell was Interupted\nThe design file and its database are as they were before the run."},
      {"stopped before any change", exited(130, before_start),
       "Shell was Interupted\nThe design file and its database are as they were before the run."},
      {"stopped, nothing said", exited(130), "Shell was Interupted"},
      {"a tool's line that only looks alike", exited(2, "pellax: roads.dgn are as before the run\n"),
       "Abnormal Exit, Exit Code: 2"},
  };
  // Streaming the case name into the failure message makes a mismatch name its case.
  for (const Case& c : cases) EXPECT_EQ(outcomeText(c.outcome), c.text) << c.name;
}

// On success the text says the run was undone. On a refusal the driver's line is quoted after "The
// last run was not undone: ", without its "vornel.pl: " prefix and without a leading "cannot undo:
// ". With no line at all, the general exit text follows.
TEST(RunOutcomeText, SaysWhetherTheUndoWasDoneAndWhyNot) {
  const struct Case {
    const char* name;
    int code;
    const char* output;
    const char* text;
  } cases[] = {
      {"undone", 0,
       "\nvornel.pl: undone: roads.dgn and roads.db are back as they were before the run of 2026-01-01 "
       "10:00:00 (perl -S vornel.pl -F roads.dgn)\n",
       "The last run was undone: the design file and its database are as they were before it."},
      {"changed since", 1,
       "\nvornel.pl: cannot undo: roads.dgn has changed since the last run ended (2026-01-01 10:00:01); "
       "undoing would throw those changes away\n",
       "The last run was not undone: roads.dgn has changed since the last run ended (2026-01-01 10:00:01); "
       "undoing would throw those changes away"},
      {"nothing kept", 1, "\nvornel.pl: cannot undo: no completed run of roads.dgn is kept to undo\n",
       "The last run was not undone: no completed run of roads.dgn is kept to undo"},
      {"a run at work", 75,
       "\nvornel.pl: another run is working on roads.dgn (pid 7, started 2026-01-01 10:00:00: perl -S "
       "vornel.pl -F roads.dgn): this run is refused, nothing was changed\n",
       "The last run was not undone: another run is working on roads.dgn (pid 7, started 2026-01-01 "
       "10:00:00: perl -S vornel.pl -F roads.dgn): this run is refused, nothing was changed"},
      {"the driver said nothing", 2, "", "The last run was not undone. Abnormal Exit, Exit Code: 2"},
  };
  // undoOutcomeText gets the raw output as well as the outcome built from it, so it can quote the
  // driver's line word for word.
  for (const Case& c : cases) EXPECT_EQ(undoOutcomeText(exited(c.code, c.output), c.output), c.text) << c.name;
}

// With a design-file input that exists, composeUndo puts --undo before -F and the file. The
// argument list starts at "-S", without "perl". An element-list input is refused under the "Undo
// last run" title with a message naming the design file. A missing file gives "The File Does Not
// Exist" and sends focus to the input file box.
TEST(UndoCommand, NamesTheDesignFileOrSaysWhyNot) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vornelf_undo_roads.dgn";
  // Writing a byte makes the path exist when the command is composed.
  std::ofstream(file) << "x";
  FrontState state;
  state.main.inputType = InputType::Dgn;
  state.main.inputFile = file.string();
  ComposeResult result = composeUndo(state);
  EXPECT_EQ(result.commandLine, "perl -S vornel.pl --undo -F " + file.string());
  EXPECT_EQ(result.arguments, (std::vector<std::string>{"-S", "vornel.pl", "--undo", "-F", file.string()}));

  state.main.inputType = InputType::Ulf;
  result = composeUndo(state);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.title, "Undo last run");
  EXPECT_NE(result.message.find("design file"), std::string::npos);

  state.main.inputType = InputType::Dgn;
  // Removing the file drives the not-found case and leaves nothing behind in the temporary
  // directory.
  std::filesystem::remove(file);
  result = composeUndo(state);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message, "The File Does Not Exist");
  EXPECT_EQ(result.focus, ComposeFocus::InputFile);
}

}  // namespace
}  // namespace vornel::frontend
