/*
 * Runs the driver script through perl in the fixture's temporary folder, with the build's bin
 * folder first on PATH, and inspects what a run leaves there. drive and start_driver share the
 * same argument and environment builders. run_files picks run files by fixed name prefixes, and
 * remove_run_files and kept build on it. Summary JSON is flattened by an inline Perl script into
 * maps keyed by dotted paths. The database helpers call dgndb, bench_pieces and sqlite3 and fail
 * the test on a nonzero status.
 */
#include "driver/tests/driver_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace vornel::testing {

namespace {

// PATH is the only variable set here. The bin folder goes first so that its tools are found before
// same-named ones elsewhere. An unset PATH leaves the bin folder followed by a bare colon.
std::vector<std::pair<std::string, std::string>> driver_environment() {
  const char* path = std::getenv("PATH");
  return {{"PATH", std::string(VORNEL_BIN_DIR) + ":" + (path ? path : "")}};
}

// With "-S", perl looks up vornel.pl on PATH, which is why the bin folder must be on it. Options
// after the script name reach the script.
std::vector<std::string> driver_arguments(const std::vector<std::string>& options) {
  std::vector<std::string> args = {"-S", "vornel.pl"};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

// Perl's JSON::PP reads the file, the whole of it or a line at a time, and
// prints each object's fields as "path=value" lines, a blank line after each.
std::vector<std::map<std::string, std::string>> flattened_json(const std::filesystem::path& file, bool by_line) {
  // The first script argument picks line mode ("1") or whole-file mode. Hash keys are sorted and
  // array indices become path segments, so {"steps":[{"step":"x"}]} prints "steps.0.step=x".
  const char* const flatten = R"(
    use JSON::PP;
    $/ = shift() ? "\n" : undef;
    sub walk {
      my ($p, $v) = @_;
      if (ref $v eq 'HASH') { walk($p eq '' ? $_ : "$p.$_", $v->{$_}) for sort keys %$v }
      elsif (ref $v eq 'ARRAY') { walk("$p.$_", $v->[$_]) for 0 .. $#$v }
      else { print "$p=", (defined $v ? $v : 'null'), "\n" }
    }
    while (my $text = <>) {
      my $d = decode_json($text);
      die "not a JSON object: $text" unless ref $d eq 'HASH';
      walk('', $d);
      print "\n";
    })";
  const ProgramResult flat =
      run_program("/usr/bin/perl", {"-e", flatten, by_line ? "1" : "0", file.string()}, file.parent_path());
  EXPECT_EQ(flat.exit_status, 0) << flat.output;
  // The vector starts with one map, and each blank line opens another, so N objects leave N+1
  // maps. When perl prints nothing, the single map is popped and the result is empty.
  std::vector<std::map<std::string, std::string>> objects(1);
  std::istringstream lines(flat.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      objects.emplace_back();
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      objects.back()[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  objects.pop_back();  // the one the last blank line opened
  return objects;
}

}  // namespace

ProgramResult DriverFixture::drive(const std::vector<std::string>& options,
                                   const std::vector<std::pair<std::string, std::string>>& env) const {
  auto environment = driver_environment();
  environment.insert(environment.end(), env.begin(), env.end());
  return run_program("/usr/bin/perl", driver_arguments(options), dir_.path(), environment);
}

StartedProgram DriverFixture::start_driver(const std::vector<std::string>& options) const {
  return StartedProgram("/usr/bin/perl", driver_arguments(options), dir_.path(), driver_environment());
}

std::vector<std::string> DriverFixture::run_files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    // No prefix begins another, so each name is added at most once.
    for (const char* prefix : {"startstp.", "sorted.", "dimen.", "list.", "counts."}) {
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
  }
  return names;
}

void DriverFixture::remove_run_files() const {
  for (const std::string& name : run_files()) std::filesystem::remove(dir_ / name);
}

std::string DriverFixture::kept(const char* prefix) const {
  for (const std::string& name : run_files()) {
    // Directory order is unspecified, so if several files share the prefix, which one is read is
    // not fixed. The result is "" when none match.
    if (name.rfind(prefix, 0) == 0) return read_file(dir_ / name);
  }
  return {};
}

std::vector<std::string> DriverFixture::files_with_extension(const std::string& extension) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  return names;
}

void DriverFixture::make_database(const std::string& description, const std::string& name) const {
  // The description always goes to d_db.txt, overwriting any earlier one.
  write_file(dir_ / "d_db.txt", description);
  const ProgramResult made = run_program("dgndb", {"make", "d_db.txt", name}, dir_.path());
  // A failing ASSERT returns only from this helper, and the calling test goes on.
  ASSERT_EQ(made.exit_status, 0) << made.output;
}

void DriverFixture::make_node_database(const std::string& name) const {
  make_database(
      "table nodes 77 40\ncolumn node_id text\ncolumn cnt integer\n"
      "column x real\ncolumn y real\n",
      name);
}

void DriverFixture::make_pieces(int pieces, const std::string& name) const {
  const ProgramResult made = run_program("bench_pieces", {std::to_string(pieces), name}, dir_.path());
  ASSERT_EQ(made.exit_status, 0) << made.output;
}

std::string DriverFixture::byte_difference(const std::string& name, const std::string& other) const {
  const std::string a = read_file(dir_ / name);
  const std::string b = read_file(dir_ / other);
  if (a == b) return "";
  // The four-iterator mismatch stops at the shorter end. "abc" against "abd" gives byte 2, and
  // "ab" against "abc" also gives byte 2.
  const auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return name + " (" + std::to_string(a.size()) + " bytes) and " + other + " (" + std::to_string(b.size()) +
         " bytes) differ from byte " + std::to_string(parted.first - a.begin());
}

std::string DriverFixture::dump_database(const std::string& name) const {
  // A missing file is reported without running sqlite3.
  if (!std::filesystem::exists(dir_ / name)) return "no database";
  const ProgramResult dump = run_program("/usr/bin/sqlite3", {name, ".dump"}, dir_.path());
  EXPECT_EQ(dump.exit_status, 0) << dump.output;
  return dump.output;
}

std::map<std::string, std::string> DriverFixture::read_summary(const std::string& name) const {
  auto objects = flattened_json(dir_ / name, false);
  // Only the first object is kept, and an empty result gives an empty map.
  return objects.empty() ? std::map<std::string, std::string>{} : objects.front();
}

std::vector<std::map<std::string, std::string>> DriverFixture::read_summary_lines(const std::string& name) const {
  return flattened_json(dir_ / name, true);
}

}  // namespace vornel::testing
