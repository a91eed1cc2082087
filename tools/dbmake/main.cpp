// dgndb: makes the database of a run from a short description.
//   dgndb make DESCRIPTION OUT.db
//   dgndb make DESCRIPTION postgresql://USER@HOST/DATABASE

#include "help/help_request.h"
#include "help/help_texts.h"
#include "tools/dbmake/database_builder.h"
#include "tools/dbmake/db_description.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Runs dgndb make: reads the whole description file, parses it and writes the database. It returns
// 0 on success, 2 for a malformed command line, and 1 for unreadable input, a bad description or a
// failed write.
int main(int argc, char** argv) {
  using namespace vornel::dbmake;
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kDgndbHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("dgndb");
  if (argc != 4 || std::string(argv[1]) != "make") {
    std::fputs(vornel::help::kDgndbUsage.data(), stderr);
    return 2;
  }
  // Read in binary so that the text reaches the parser byte for byte; parse_description deals with
  // line ends.
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dgndb: cannot read %s\n", argv[2]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto spec = parse_description(text.str(), error);
  if (!spec) {
    std::fprintf(stderr, "dgndb: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (!write_database(*spec, argv[3], error)) {
    std::fprintf(stderr, "dgndb: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
