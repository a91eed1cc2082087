// Damaged design files fed to `dgntool dump`, `pellax` and the whole
// driver: bit flips, truncation, changed words-to-follow, stray end marks
// and changed element types. No program may end by a signal or hang; the
// read-only passes never change a byte; a run that fails leaves the file
// byte for byte and the database row for row as they were, and one that
// completes is undone to the same state.
//
// A CI run tries VORNEL_MUTATIONS damaged files (default 40), from the seed
// VORNEL_MUTATION_SEED (default: a new one, printed); a longer run by hand:
//   VORNEL_MUTATIONS=2000 build/tests/driver_mutation_test
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver/tests/driver_fixture.h"

namespace {

using namespace std::chrono_literals;
using vornel::testing::ProgramResult;
using vornel::testing::read_file;
using vornel::testing::run_program;
using vornel::testing::StartedProgram;
using vornel::testing::wait_until;
using vornel::testing::write_file;

const char* const kDesign = R"(units 10 1000 m cm
line level=10 link=77/1 : 0 0 1000 0
line level=10 : 1000 0 2000 500
linestring level=10 : 2000 500 3000 500 3000 1000
linestring level=11 : 0 2000 1000 2000 1000 3000
curve level=11 : 1000 3000 1500 3200 2000 3000 2500 2800
shape level=12 : 0 0 100 0 100 100 0 100 0 0
arc level=13 origin=500,500 axes=100,100 start=0 sweep=90
text level=14 origin=10,10 size=100,100 : "abc"
chain level=10 {
linestring : 3000 1000 4000 1000 4000 2000
line : 4000 2000 5000 2500
}
linestring level=12 : 5000 2500 6000 2500
line level=13 : 6000 2500 7000 3000
)";

const std::vector<std::string> kRun = {
    "-F", "m.dgn", "-ll", "10-13", "-e", "3,4,6,11,12,16", "-D", "20,2", "-PN", "21,nodes,node_id,cnt,x,y"};

enum class Damage { bit_flips, truncation, words_to_follow, stray_end_mark, type_change };
constexpr int kDamages = 5;

const char* damage_name(Damage damage) {
  switch (damage) {
    case Damage::bit_flips:
      return "bit flips";
    case Damage::truncation:
      return "truncation";
    case Damage::words_to_follow:
      return "words to follow";
    case Damage::stray_end_mark:
      return "stray end mark";
    case Damage::type_change:
      return "type change";
  }
  return "";
}

// Byte offsets of the elements of an intact design file, header included.
std::vector<std::size_t> element_starts(const std::string& bytes) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const auto word = [&](std::size_t i) {
      return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1])
                                                                                   << 8);
    };
    if (word(at) == 0xFFFF) break;
    starts.push_back(at);
    at += 4 + 2 * std::size_t{word(at + 2)};
  }
  return starts;
}

std::string damaged(std::string bytes, Damage damage, std::mt19937& random) {
  const std::vector<std::size_t> starts = element_starts(bytes);
  auto pick = [&](std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
  };
  // The header element (the first) is damaged less often than the others.
  const std::size_t element = starts[pick(0, 9) == 0 ? 0 : pick(1, starts.size() - 1)];
  switch (damage) {
    case Damage::bit_flips:
      for (std::size_t n = pick(1, 4); n > 0; --n)
        bytes[pick(0, bytes.size() - 1)] ^= static_cast<char>(1 << pick(0, 7));
      break;
    case Damage::truncation:
      bytes.resize(pick(0, bytes.size() - 1));
      break;
    case Damage::words_to_follow: {
      const std::size_t words = std::vector<std::size_t>{0, 1, 2, 15, 16, 767, 768, 0x7FFF, 0xFFFE}[pick(0, 8)];
      bytes[element + 2] = static_cast<char>(words & 0xFF);
      bytes[element + 3] = static_cast<char>(words >> 8);
      break;
    }
    case Damage::stray_end_mark:
      bytes[element] = static_cast<char>(0xFF);
      bytes[element + 1] = static_cast<char>(0xFF);
      break;
    case Damage::type_change:
      bytes[element + 1] = static_cast<char>(pick(0, 127));
      break;
  }
  return bytes;
}

class Mutation : public vornel::testing::DriverFixture {
 protected:
  void SetUp() override {
    write_file(dir_ / "m.txt", kDesign);
    ASSERT_EQ(run_program("dgntool", {"make", "m.txt", "intact.dgn"}, dir_.path()).exit_status, 0);
    make_node_database("intact.db");
  }

  // Runs a program to its end or for at most a minute; nullopt when it hangs.
  std::optional<ProgramResult> bounded(const std::string& program, const std::vector<std::string>& args,
                                       const std::vector<std::pair<std::string, std::string>>& env) const {
    StartedProgram started(program, args, dir_.path(), env);
    if (!wait_until([&] { return started.has_ended(); }, 60s)) return std::nullopt;
    ProgramResult result = started.wait();
    if (started.end_signal() != 0) result.output += "\nended by signal " + std::to_string(started.end_signal()) + "\n";
    return result;
  }

  static std::vector<std::pair<std::string, std::string>> tool_environment() {
    const char* path = std::getenv("PATH");
    // A sanitizer's report of a memory error ends the program by a signal,
    // which is seen here; leaks are not this test's matter.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    std::string ubsan = std::getenv("UBSAN_OPTIONS") ? std::getenv("UBSAN_OPTIONS") : "";
    return {{"PATH", std::string(VORNEL_BIN_DIR) + ":" + (path ? path : "")},
            {"MS_EXE", VORNEL_BIN_DIR},
            {"QBT_segpid", "mutnt"},
            {"QBT_proc", "vornel"},
            {"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "abort_on_error=1:detect_leaks=0"},
            {"UBSAN_OPTIONS", ubsan + (ubsan.empty() ? "" : ":") + "abort_on_error=1"}};
  }

  // A read-only pass: ends by itself, not by a signal, and leaves every byte.
  void read_only(const std::string& program, const std::vector<std::string>& args) const {
    SCOPED_TRACE(program);
    const std::optional<ProgramResult> result = bounded(program, args, tool_environment());
    ASSERT_TRUE(result) << "hangs";
    EXPECT_EQ(result->output.find("ended by signal"), std::string::npos) << result->output;
    EXPECT_EQ(byte_difference("m.dgn", "mutant.dgn"), "");
  }

  // The whole chain: no signal, no hang; a failed run leaves the file and
  // the database as they were, a completed one is undone to them. True when
  // the run completed.
  bool whole_run(const std::string& rows_before) const {
    std::vector<std::string> args = {"-S", "vornel.pl"};
    args.insert(args.end(), kRun.begin(), kRun.end());
    const std::optional<ProgramResult> result = bounded("/usr/bin/perl", args, tool_environment());
    EXPECT_TRUE(result) << "the run hangs";
    if (!result) return false;
    EXPECT_EQ(result->output.find("ended by signal"), std::string::npos) << result->output;
    EXPECT_EQ(result->output.find("stopped by signal"), std::string::npos) << result->output;
    const bool completed = result->exit_status == 0 || result->exit_status == (1000 & 255);
    if (completed) {
      const ProgramResult undone = drive({"--undo", "-F", "m.dgn"});
      EXPECT_EQ(undone.exit_status, 0) << undone.output;
    }
    EXPECT_EQ(byte_difference("m.dgn", "mutant.dgn"), "") << result->output;
    EXPECT_EQ(dump_database("m.db"), rows_before) << result->output;
    return completed;
  }
};

TEST_F(Mutation, DamagedFilesNeverEndAProgramBySignalNorHangNorLoseAByte) {
  const char* count_text = std::getenv("VORNEL_MUTATIONS");
  const int count = count_text ? std::max(1, std::atoi(count_text)) : 40;
  const char* seed_text = std::getenv("VORNEL_MUTATION_SEED");
  const unsigned seed =
      seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : std::random_device{}();
  std::cout << "mutation test: seed " << seed << ", " << count << " damaged files" << std::endl;
  std::mt19937 random(seed);
  const std::string intact = read_file(dir_ / "intact.dgn");

  int completed = 0;
  for (int n = 0; n < count; ++n) {
    const auto damage = static_cast<Damage>(n % kDamages);
    SCOPED_TRACE("damaged file " + std::to_string(n) + ": " + damage_name(damage));
    write_file(dir_ / "mutant.dgn", damaged(intact, damage, random));
    std::filesystem::copy_file(dir_ / "mutant.dgn", dir_ / "m.dgn", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(dir_ / "intact.db", dir_ / "m.db", std::filesystem::copy_options::overwrite_existing);
    const std::string rows_before = dump_database("m.db");

    read_only("dgntool", {"dump", "m.dgn"});
    read_only("pellax", {"-F", "m.dgn", "-ll", "1-63", "-e", "2,3,4,6,7,11,12,16,17,27"});
    completed += whole_run(rows_before) ? 1 : 0;
    if (HasFailure()) {
      std::filesystem::copy_file(dir_ / "mutant.dgn", dir_.path().parent_path() / "vornel-failed-mutant.dgn",
                                 std::filesystem::copy_options::overwrite_existing);
      std::cout << "the damaged file is kept as " << (dir_.path().parent_path() / "vornel-failed-mutant.dgn") << "\n";
      return;
    }
    remove_run_files();
  }
  std::cout << "mutation test: " << count << " damaged files, " << completed << " runs completed and were undone, "
            << count - completed << " failed and left the files as they were" << std::endl;
}

}  // namespace
