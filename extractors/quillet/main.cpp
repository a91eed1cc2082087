// quillet: writes the end points of the elements an element list file names
// to the run's point list file.
#include <string>
#include <vector>

#include "extractors/quillet/quillet_run.h"
#include "help/help_request.h"
#include "help/help_texts.h"

int main(int argc, char** argv) {
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kQuilletHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("quillet");
  std::vector<std::string> args(argv + 1, argv + argc);
  return vornel::quillet::run_quillet(argc > 0 ? argv[0] : "quillet", args);
}
