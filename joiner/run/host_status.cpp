/*
 * Prints host failures in order with the console's own output and restores the run's graphic group
 * after placements.
 */
#include "joiner/run/host_status.h"

#include "client/operations/operations.h"
#include "client/session/session.h"
#include "joiner/console_print.h"

namespace vornel::joiner {

void print_library_text(std::ostream& out, std::int16_t status) {
  // The flush makes the library's text appear after what the console has already written.
  out.flush();
  client::prt_error(&status);
}

void reset_graphic_group(const RunContext& run) {
  std::int16_t status = 0;
  // A nonzero return is a refusal and is printed.
  if (client::ggdfpi(run.setup.gg_state.data(), &status) == 0) return;
  print(run.out, "\nError %d in ggdfpi\n", status);
  print_library_text(run.out, status);
}

}  // namespace vornel::joiner
