// pellax: writes the end points of the selected elements of a design file
// (and its reference files) to the run's point list file.
#include <string>
#include <vector>

#include "extractors/pellax/pellax_run.h"
#include "help/help_request.h"
#include "help/help_texts.h"

int main(int argc, char** argv) {
  // "-h" keeps its own usage text and status.
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::has_own_meaning))
    return vornel::help::print_help(vornel::help::kPellaxHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("pellax");
  std::vector<std::string> args(argv + 1, argv + argc);
  return vornel::pellax::run_pellax(argc > 0 ? argv[0] : "pellax", args);
}
