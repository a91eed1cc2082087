// What the driver's tests share: a folder of their own, the driver run there
// with the build's bin folder on PATH, and the files a run leaves.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/started_program.h"

namespace vornel::testing {

// A small design file for dgntool make: levels 10 and 11 hold linework, and
// the two level-10 lines meet end to end.
inline constexpr const char* kTwoLevelDesign = R"(units 10 1000 m cm
line level=10 : 0 0 100 0
line level=10 : 100 0 200 50
linestring level=11 : 200 50 300 50 300 100
)";

class DriverFixture : public ::testing::Test {
 protected:
  // "perl -S vornel.pl" with `options` (and `env` added to the environment), to its end.
  ProgramResult drive(const std::vector<std::string>& options,
                      const std::vector<std::pair<std::string, std::string>>& env = {}) const;
  // The same, started and left running.
  StartedProgram start_driver(const std::vector<std::string>& options) const;

  // Run files of every run identifier left in the folder.
  std::vector<std::string> run_files() const;
  void remove_run_files() const;
  // The text of the first run file whose name begins with `prefix`.
  std::string kept(const char* prefix) const;
  // Files of the folder with the extension `extension` (".db").
  std::vector<std::string> files_with_extension(const std::string& extension) const;

  // A database made by dgndb from a description; by default the one of d.dgn.
  void make_database(const std::string& description, const std::string& name = "d.db") const;
  // A database whose node table the joiner's -PN option fills.
  void make_node_database(const std::string& name) const;
  // The benchmarks' contour pieces: a design file of `pieces` line strings.
  void make_pieces(int pieces, const std::string& name) const;
  // Where two files' bytes part, "" when they are the same.
  std::string byte_difference(const std::string& name, const std::string& other) const;
  // Every table of a database as SQL text, or "no database".
  std::string dump_database(const std::string& name) const;

  // A --summary-json file flattened into "path" -> value fields ("joined.
  // elements_written", "steps.0.step"; null as "null"): the file's one JSON
  // object, or one object a line of a JSON lines file, each line checked to be
  // a whole object.
  std::map<std::string, std::string> read_summary(const std::string& name) const;
  std::vector<std::map<std::string, std::string>> read_summary_lines(const std::string& name) const;

  TempDir dir_;
};

}  // namespace vornel::testing
