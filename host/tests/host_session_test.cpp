// Opening, reading and closing through real dgnhost processes.

#include "client/connection/host_connection.h"
#include "client/operations/operations.h"
#include "client/session/session.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_words.h"
#include "host/header_only_design.h"
#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/request_codes.h"
#include "protocol/session_requests.h"
#include "protocol/status.h"
#include "protocol/tcb_layout.h"
#include "testsupport/run_objects.h"
#include "testsupport/squatted_object.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

namespace vornel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Builds the names of shared objects from a printf-style pattern and a value, which `leftovers`
// uses as prefixes.
std::string hex_name(const char* format, unsigned long value) { return protocol::format_name(format, value); }

// Reads the host's pid from the TCB that the open session has mapped.
pid_t host_pid() { return static_cast<pid_t>(protocol::kTcbHostProcessId.load(client::tcb_bytes())); }

class HostSessionTest : public ::testing::Test {
 protected:
  // Each test runs in its own directory named by the process id, with MS_EXE pointing at the built
  // programs. The queue, TCB, resource, debug and cache variables are cleared so that none leaks
  // in from the caller's environment.
  void SetUp() override {
    alarm(120);  // a hang fails the test instead of the whole run
    old_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("vornel_host_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    setenv("MS_EXE", VORNEL_BIN_DIR, 1);
    for (const char* name : {"MSGKEY", "TCBKEY", "MS_RSRC", "MS_DEBUG", "MS_CACH"}) unsetenv(name);
  }

  void TearDown() override {
    // A session a failed test left open is closed before its directory is removed.
    client::dedfpi(nullptr);
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
    alarm(0);
  }

  std::string design(const char* name, const host::HeaderValues& values) {
    std::string path = (dir_ / name).string();
    host::write_file(path, host::header_only_design(values));
    return path;
  }

  // Opens `path` with mode 1 and returns the status `indfpi` gives.
  static int open(const std::string& path) {
    std::int16_t status = -1;
    std::int16_t mode = 1;
    std::int16_t third = 0;
    return client::indfpi(nullptr, path.c_str(), &third, nullptr, &mode, nullptr, &status, nullptr);
  }

  // Shared objects that name this process, its queues, or the given hosts.
  static std::vector<std::string> leftovers(std::vector<pid_t> hosts, std::vector<std::uint32_t> keys = {}) {
    // The prefixes cover this process's two events, the queue objects of the keys self + 0x10000 *
    // n for n from 1 to 3 plus any given keys, and each host's TCB. For example, pid 0x1234 gives
    // the keys 0x11234, 0x21234 and 0x31234.
    const auto self = static_cast<unsigned long>(getpid());
    std::vector<std::string> prefixes = {hex_name("p1Event%08lx", self), hex_name("p2Event%08lx", self)};
    for (unsigned long n = 1; n <= 3; ++n) keys.push_back(static_cast<std::uint32_t>(self + 0x10000ul * n));
    for (std::uint32_t key : keys)
      for (const char* format : {"qMem%08lx", "qMtex%08lx", "qEvnt%08lx_"}) prefixes.push_back(hex_name(format, key));
    for (pid_t host : hosts) prefixes.push_back(hex_name("dgnTcb%08lx", static_cast<unsigned long>(host)));
    std::vector<std::string> found;
    // POSIX shared memory objects appear as files in /dev/shm on Linux.
    for (const auto& entry : fs::directory_iterator("/dev/shm")) {
      std::string name = entry.path().filename().string();
      for (const std::string& prefix : prefixes)
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
  }

  static std::set<std::string> tcb_objects() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("/dev/shm"))
      if (entry.path().filename().string().rfind("dgnTcb", 0) == 0) names.insert(entry.path().filename().string());
    return names;
  }

  // EU.UOR as the open session reads it from the host's TCB; -1 when it cannot.
  static std::int32_t read_uors_per_subunit() {
    std::int16_t status = 0, words = 16;
    std::int32_t uor = -1;
    // Any nonzero result is reported as -1.
    return client::rdtcbasc("EU.UOR", &words, &uor, &status) == 0 ? uor : -1;
  }

  static bool wait_gone(pid_t pid) {
    // Polls every 10 ms, for at most 5 s.
    for (auto until = Clock::now() + 5s; Clock::now() < until; std::this_thread::sleep_for(10ms))
      if (!protocol::process_alive(pid)) return true;
    return false;
  }

  fs::path dir_, old_dir_;
};

TEST_F(HostSessionTest, OpensReadsTcbOfTwoAndThreeDimensionalFilesAndCloses) {
  // A 3-D file is one whose header says so by either mark: bits 6 and 7 of
  // its first word, or bit 0x40 of byte 1214 (what other writers rely on).
  enum class Marks { as_written, first_word_only, control_block_only };
  struct Case {
    const char* file;
    host::HeaderValues header;
    Marks marks;
    std::int16_t dimension;
  } cases[] = {
      {"flat.dgn", {false, 10, 1000, {-2147483648.0, 0.0, 0.0}}, Marks::as_written, 2},
      {"solid.dgn", {true, 100, 254, {1000.5, -25000.25, 3.0e6}}, Marks::as_written, 3},
      {"solid_by_word.dgn", {true, 10, 1000, {}}, Marks::first_word_only, 3},
      {"solid_by_byte.dgn", {true, 10, 1000, {}}, Marks::control_block_only, 3},
  };
  // Each case is written, opened and read through the TCB, then closed. The host must then be gone
  // with none of its objects left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::uint8_t> bytes = host::header_only_design(c.header);
    // Clearing byte 1214 leaves only the first-word mark. Setting byte 0 to 0x08 clears bits 6 and
    // 7 and leaves only the control block mark.
    if (c.marks == Marks::first_word_only) bytes[1214] = 0;
    if (c.marks == Marks::control_block_only) bytes[0] = 0x08;
    const std::string path = (dir_ / c.file).string();
    ASSERT_TRUE(host::write_file(path, bytes));
    ASSERT_EQ(open(path), 0);
    std::int16_t status = -1, words = 16;
    std::int16_t dimension = 0, graphic_group = 0;
    std::int32_t mu = 0, uor = 0;
    double origin[3] = {};
    EXPECT_EQ(client::rdtcbasc("NDICES", &words, &dimension, &status), 0);
    EXPECT_EQ(dimension, c.dimension);
    EXPECT_EQ(protocol::kTcbDimension.load(client::tcb_bytes()), c.dimension);
    EXPECT_EQ(client::rdtcbasc("EU.MU", &words, &mu, &status), 0);
    EXPECT_EQ(client::rdtcbasc("EU.UOR", &words, &uor, &status), 0);
    EXPECT_EQ(mu, c.header.subunits_per_master);
    EXPECT_EQ(uor, c.header.uors_per_subunit);
    const char* axes[] = {"GOXUOR", "GOYUOR", "GOZUOR"};
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(client::rdtcbasc(axes[axis], &words, &origin[axis], &status), 0);
      EXPECT_DOUBLE_EQ(origin[axis], c.header.global_origin[axis]) << axes[axis];
    }
    EXPECT_EQ(client::rdtcbasc("GRAFIC", &words, &graphic_group, &status), 0);
    // A freshly opened file reports 1 as its next graphic group.
    EXPECT_EQ(graphic_group, 1);

    pid_t host = host_pid();
    EXPECT_EQ(client::dedfpi(nullptr), 0);
    // The host ends once its only client has closed.
    EXPECT_TRUE(wait_gone(host));
    EXPECT_EQ(leftovers({host}), std::vector<std::string>{});
  }
}

// Sixty lines after the header, as `dgntool make` writes them: 52 bytes
// each from byte 1536, the end mark at 4656, zeros to 5120.
constexpr std::uint32_t kFirstLine = 1536, kLineBytes = 52, kLines = 60;

std::vector<std::uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "" when the two files are equal, else where they first differ.
std::string difference(const std::vector<std::uint8_t>& was, const std::vector<std::uint8_t>& is) {
  // Lengths are compared first. Otherwise `mismatch` gives the first byte that differs, or the end
  // when none does.
  if (was.size() != is.size()) return "length " + std::to_string(was.size()) + " became " + std::to_string(is.size());
  const auto at = std::mismatch(was.begin(), was.end(), is.begin());
  if (at.first == was.end()) return "";
  return "byte " + std::to_string(at.first - was.begin()) + " changed";
}

// Reads every element through the host, in file form, from the header to
// the end mark; returns how many there were.
int read_all_through_host() {
  std::int32_t position = 0;
  // A nonzero raw flag asks for elements in their file form.
  const std::int16_t raw = 1;
  for (int count = 0;; ++count) {
    std::vector<std::uint16_t> record(1024);
    // The byte position is split into the block and byte words the request takes.
    const format::ElementPosition at{position};
    auto block = static_cast<std::int32_t>(at.block());
    auto byte = static_cast<std::int16_t>(at.byte());
    std::int16_t status = -1;
    const int result = client::rddfpi(&block, &byte, &raw, record.data(), &status);
    // 1011 means the end mark was reached, and `count` is the number of elements read before it.
    if (result == 1011) return count;  // at the end mark
    // Other failures come back negated so that they cannot match an expected count.
    if (result != 0) return -result;
    // The first reply word is the element's size in words plus two: a 52-byte line gives (52 + 4)
    // / 2 = 28, and 2 * (28 - 2) = 52 bytes to step over.
    position += 2 * (record[0] - 2);
  }
}

// The host never removes bytes it did not write: opening a file, reading it
// and closing leaves it byte for byte as it was, whatever follows the design
// data. A file whose end mark hides data is only read (its next append
// would overwrite that data); the others take an append, and the room
// reserved for it is given back only down to the file's length at open.
TEST_F(HostSessionTest, OpeningReadingAndClosingKeepsTheFileByteForByte) {
  // The input describes a 2-D file with its units and sixty level-1 lines, each 1000 units long in
  // x, the n-th starting at x = n * 1000.
  std::ofstream(dir_ / "lines.txt") << "dimension 2\nunits 10 1000 m cm\n";
  for (std::uint32_t i = 0; i < kLines; ++i)
    std::ofstream(dir_ / "lines.txt", std::ios::app)
        << "line level=1 : " << i * 1000 << " 0 " << i * 1000 + 1000 << " 1000\n";
  const std::string tool = std::string(VORNEL_BIN_DIR) + "/dgntool make ";
  ASSERT_EQ(std::system((tool + (dir_ / "lines.txt").string() + " " + (dir_ / "made.dgn").string()).c_str()), 0);
  const std::vector<std::uint8_t> made = bytes_of((dir_ / "made.dgn").string());
  // 5120 bytes is ten 512-byte blocks.
  ASSERT_EQ(made.size(), 5120u);
  // 1536 + 60 * 52 = 4656, where the end mark sits.
  const std::uint32_t end_mark = kFirstLine + kLines * kLineBytes;

  // Each case gives the change to the made file, the number of elements read through the host, and
  // whether placing a line succeeds.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    int elements;       // read through the host, header included
    bool takes_append;  // else a place answers 912 (file write)
  } cases[] = {
      {"early end mark: the sixth element's first word damaged into 0xFFFF",
       [](auto& b) { b[kFirstLine + 4 * kLineBytes] = b[kFirstLine + 4 * kLineBytes + 1] = 0xFF; }, 5, false},
      {"trailing zeros: eight more blocks of them", [](auto& b) { b.resize(b.size() + 4096, 0); }, 61, true},
      {"length not a multiple of 512: 0xFF fill after the padding", [](auto& b) { b.resize(b.size() + 700, 0xFF); }, 61,
       true},
      {"no end mark: the last element ends the file", [&](auto& b) { b.resize(end_mark); }, 61, true},
      {"no end mark: zeros after the last element",
       [&](auto& b) {
         // The file is cut just after the last line and then extended with 1000 zero bytes.
         b.resize(end_mark);
         b.resize(end_mark + 1000, 0);
       },
       61, true},
  };
  const std::string path = (dir_ / "case.dgn").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the unchanged bytes of the made file.
    std::vector<std::uint8_t> before = made;
    c.change(before);
    ASSERT_TRUE(host::write_file(path, before));

    ASSERT_EQ(open(path), 0);
    // 61 is the header plus the sixty lines.
    EXPECT_EQ(read_all_through_host(), c.elements);
    EXPECT_EQ(client::dedfpi(nullptr), 0);
    // A session that only reads must leave the file identical.
    EXPECT_EQ(difference(before, bytes_of(path)), "");

    ASSERT_EQ(open(path), 0);
    // Places a line from (0, 0) to (5, 5) on level 2.
    const std::int16_t mode[2] = {2, 0}, level = 2;
    const std::int32_t points[] = {0, 0, 5, 5};
    std::int16_t status = -1;
    EXPECT_EQ(client::lndfpi(mode, &level, nullptr, points, &status, nullptr), c.takes_append ? 0 : 912);
    EXPECT_EQ(client::dedfpi(nullptr), 0);
    const std::vector<std::uint8_t> after = bytes_of(path);
    if (!c.takes_append) {
      EXPECT_EQ(difference(before, after), "");
      continue;
    }
    // The line lands at the old end, the mark behind it, everything else as it was.
    const std::size_t padded = format::whole_blocks(end_mark + kLineBytes + 2);
    // The file never becomes shorter than it was at open.
    EXPECT_EQ(after.size(), std::max(before.size(), padded));
    // The checks below would index past the end of a short file, so they are skipped.
    if (after.size() < std::max(before.size(), padded)) continue;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + end_mark, after.begin()));
    // The second byte of the element holds its type, and a line is type 3.
    EXPECT_EQ(after[end_mark + 1], 3) << "type of the appended element";
    // The end-of-design word follows the appended line directly.
    EXPECT_EQ(format::get_word(after.data(), end_mark + kLineBytes), format::kEndOfDesign);
    // Whatever lay beyond the new mark is unchanged. `min` covers the files that end at the old
    // end mark.
    EXPECT_TRUE(std::equal(before.begin() + std::min<std::size_t>(before.size(), end_mark + kLineBytes + 2),
                           before.end(), after.begin() + end_mark + kLineBytes + 2));
  }
}

// A file nobody may write (no write bit, which even root is held to) is read
// as any other, and every write to it is refused with the file unchanged.
TEST_F(HostSessionTest, AFileNobodyMayWriteIsOpenedForReadingAndRefusesWrites) {
  std::ofstream(dir_ / "lines.txt") << "dimension 2\nunits 10 1000 m cm\nline level=1 : 0 0 1000 1000\n";
  const std::string tool = std::string(VORNEL_BIN_DIR) + "/dgntool make ";
  const std::string path = (dir_ / "kept.dgn").string();
  ASSERT_EQ(std::system((tool + (dir_ / "lines.txt").string() + " " + path).c_str()), 0);
  // Removes every write bit, leaving only read permission for owner, group and others.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<std::uint8_t> before = bytes_of(path);

  ASSERT_EQ(open(path), 0);
  // The header and the one line.
  EXPECT_EQ(read_all_through_host(), 2);
  const std::int16_t mode[2] = {2, 0}, level = 2;
  const std::int32_t points[] = {0, 0, 5, 5};
  std::int16_t status = -1;
  EXPECT_EQ(client::lndfpi(mode, &level, nullptr, points, &status, nullptr), protocol::kFileWrite);
  EXPECT_EQ(client::dedfpi(nullptr), 0);
  EXPECT_EQ(difference(before, bytes_of(path)), "");
}

TEST_F(HostSessionTest, TcbVariableEdgeCases) {
  std::int16_t status = 0, words = 16;
  std::int16_t value = 0;
  // Before any open there is no TCB table, so any name fails with kTcbMapping.
  EXPECT_EQ(client::rdtcbasc("NDICES", &words, &value, &status), protocol::kTcbMapping) << "no table before open";

  ASSERT_EQ(open(design("f.dgn", {false, 10, 1000, {12345.0, 0, 0}})), 0);
  // A lowercase name fails the radix-50 conversion, both in the result and in `status`.
  EXPECT_EQ(client::rdtcbasc("eu.uor", &words, &value, &status), protocol::kRadix50Conversion);
  EXPECT_EQ(status, protocol::kRadix50Conversion);
  EXPECT_EQ(client::rdtcbasc("NOSUCH", &words, &value, &status), protocol::kTcbMapping);

  unsigned char bytes[8];
  std::memset(bytes, 0xAA, sizeof bytes);
  std::int16_t one = 1;
  // Asking for one word copies two bytes of the 8-byte origin, and the rest of the buffer keeps
  // its 0xAA fill.
  EXPECT_EQ(client::rdtcbasc("GOXUOR", &one, bytes, &status), 0);
  double full = 12345.0;
  EXPECT_EQ(std::memcmp(bytes, &full, 2), 0);
  EXPECT_EQ(bytes[2], 0xAA) << "one word copies two bytes only";

  EXPECT_EQ(client::dedfpi(nullptr), 0);
  EXPECT_EQ(client::dedfpi(nullptr), 0) << "a second close does nothing";
  EXPECT_EQ(client::rdtcbasc("NDICES", &words, &value, &status), protocol::kTcbMapping);
}

TEST_F(HostSessionTest, OpenFailuresReportTheirStatusAndLeaveNothingBehind) {
  // A text file that is not a design file.
  std::ofstream(dir_ / "notes.txt") << "this is not a design file\n";
  // A host that dies before it answers is noticed at once, not after the whole wait.
  fs::create_directories(dir_ / "crashing");
  std::ofstream(dir_ / "crashing" / "dgnhost") << "#!/bin/sh\nexit 3\n";
  fs::permissions(dir_ / "crashing" / "dgnhost", fs::perms::owner_all);
  const std::string crashing = (dir_ / "crashing").string();
  struct Case {
    std::string file;
    const char* ms_exe;
    int status;
    const char* text;
  } cases[] = {
      {"missing.dgn", VORNEL_BIN_DIR, 948, "ERROR (948): Unable to open design file\n"},
      {(dir_ / "notes.txt").string(), VORNEL_BIN_DIR, 948, "ERROR (948): Unable to open design file\n"},
      {"", VORNEL_BIN_DIR, 953, "ERROR (953): No design file open\n"},
      {"missing.dgn", "/nonexistent", 982, "ERROR (982): Could not exec design host\n"},
      {"missing.dgn", crashing.c_str(), 925, "Design host terminated with status of 3\nERROR (925): Communication\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.ms_exe);
    setenv("MS_EXE", c.ms_exe, 1);
    // The TCB objects present before the open, so that only new ones are checked.
    std::set<std::string> tcbs_before = tcb_objects();
    ::testing::internal::CaptureStdout();
    auto start = Clock::now();
    EXPECT_EQ(open(c.file), c.status);
    // Each failure must be reported within 1.5 s.
    EXPECT_LT(Clock::now() - start, 1500ms);
    for (const std::string& name : tcb_objects())
      EXPECT_TRUE(tcbs_before.count(name) != 0 || protocol::process_alive(std::stoi(name.substr(6), nullptr, 16)))
          << name << " left behind by a host that ended";
    std::int16_t status = static_cast<std::int16_t>(c.status);
    // Prints the message for the status, which is captured and compared.
    client::prt_error(&status);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.text);
    EXPECT_EQ(client::dedfpi(nullptr), 0);
    EXPECT_EQ(leftovers({}), std::vector<std::string>{});
  }
}

TEST_F(HostSessionTest, ConfigurationVariablesFlushAndUnknownRequests) {
  // The variable is set before the open so the host inherits it and unset afterwards, so the
  // values below can only come from the host.
  setenv("VORNEL_TEST_SETTING", "abcdef", 1);  // inherited by the host
  ASSERT_EQ(open(design("f.dgn", {})), 0);
  unsetenv("VORNEL_TEST_SETTING");
  struct Case {
    const char* name;
    std::int16_t size;
    const char* value;
  } cases[] = {
      {"VORNEL_TEST_SETTING", 64, "abcdef"}, {"VORNEL_TEST_SETTING", 4, "abc"}, {"VORNEL_UNSET_SETTING", 64, ""}};
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    std::int16_t status = -1;
    EXPECT_EQ(client::host_config_variable(c.name, buffer, &c.size, &status), 0);
    EXPECT_STREQ(buffer, c.value) << c.name << " " << c.size;
  }

  protocol::RequestRecord flush(protocol::kFlushRequest, protocol::kFlushFields.payload);
  flush.put(protocol::kFlushFields.second, 2);
  EXPECT_EQ(client::send_crc(flush, {}, false), 0);
  // Code 777 has no handler, so the server answers kNonexistentRequest.
  protocol::RequestRecord unknown(777, 4);
  EXPECT_EQ(client::send_crc(unknown, {}, false), protocol::kNonexistentRequest);
  EXPECT_EQ(client::dedfpi(nullptr), 0);
}

int run_probe(const std::vector<std::string>& args, int* signal = nullptr) {
  // The probe program lies in the tests directory beside the binary directory.
  std::vector<std::string> argv{std::string(VORNEL_BIN_DIR) + "/../tests/session_probe"};
  argv.insert(argv.end(), args.begin(), args.end());
  protocol::ProcessHandle probe;
  if (protocol::ProcessHandle::spawn(argv, probe) != 0) return -1;
  // Returns -1 when the probe cannot be started and -2 when it runs longer than 30 s, in which
  // case it is killed.
  if (!probe.wait_for_end(30000)) {
    probe.kill_and_reap();
    return -2;
  }
  if (signal != nullptr) *signal = probe.end()->signal;
  return probe.end()->exit_status;
}

TEST_F(HostSessionTest, SecondClientJoinsRunningHostThroughItsTcb) {
  std::string file = design("shared.dgn", {true, 10, 1000, {}});
  ASSERT_EQ(open(file), 0);
  pid_t host = host_pid();
  // TCBKEY tells the probe which host TCB to join.
  setenv("TCBKEY", client::connection_state().tcb_name.c_str(), 1);
  EXPECT_EQ(run_probe({file}), 0);
  unsetenv("TCBKEY");

  // The host keeps serving the first client after the second one leaves.
  EXPECT_TRUE(protocol::process_alive(host)) << "the host serves its first client on";
  std::int16_t status = 0, words = 16, dimension = 0;
  EXPECT_EQ(client::rdtcbasc("NDICES", &words, &dimension, &status), 0);
  EXPECT_EQ(dimension, 3);
  EXPECT_EQ(client::dedfpi(nullptr), 0);
  EXPECT_TRUE(wait_gone(host));
  EXPECT_EQ(leftovers({host}), std::vector<std::string>{});
}

TEST_F(HostSessionTest, HostKilledMidRequestIsNoticedWithinASecond) {
  ASSERT_EQ(open(design("f.dgn", {})), 0);
  pid_t host = host_pid();
  // After SIGSTOP nobody takes the request; SIGKILL follows 200 ms later.
  kill(host, SIGSTOP);  // the request below is taken by nobody
  std::thread killer([host] {
    std::this_thread::sleep_for(200ms);
    kill(host, SIGKILL);
  });

  ::testing::internal::CaptureStdout();
  auto start = Clock::now();
  char buffer[16];
  std::int16_t size = sizeof buffer, status = 0;
  int result = client::host_config_variable("PATH", buffer, &size, &status);
  auto waited = Clock::now() - start;
  killer.join();
  client::prt_error(&status);
  std::fflush(stdout);
  std::string output = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(result, protocol::kCommunication);
  // The client notices the dead host soon after the kill, well within 1.2 s.
  EXPECT_LT(waited, 1200ms);
  EXPECT_EQ(output, "Design host terminated due to signal of 9\nERROR (925): Communication\n");
  EXPECT_EQ(client::dedfpi(nullptr), 0);
  EXPECT_EQ(leftovers({host}), std::vector<std::string>{});
}

// A tool whose host was killed and that ends without closing its session
// still removes its own objects and the dead host's as it exits.
TEST_F(HostSessionTest, ClientEndingWithoutCloseAfterItsHostDiedLeavesNothing) {
  const std::string file = design("f.dgn", {});
  const std::string record = (dir_ / "hosts.record").string();
  // The run record lets the probe's hosts be listed after it ends.
  setenv("MS_RUNRECORD", record.c_str(), 1);
  protocol::ProcessHandle probe;
  ASSERT_EQ(protocol::ProcessHandle::spawn(
                {std::string(VORNEL_BIN_DIR) + "/../tests/session_probe", file, "host-killed"}, probe),
            0);
  unsetenv("MS_RUNRECORD");
  ASSERT_TRUE(probe.wait_for_end(30000));
  EXPECT_EQ(probe.end()->exit_status, 0);
  const std::vector<pid_t> hosts = testing::hosts_in_run_record(record);
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_TRUE(wait_gone(hosts.front()));
  EXPECT_EQ(testing::objects_of_run(probe.pid(), hosts), std::vector<std::string>{});
}

TEST_F(HostSessionTest, ClientKilledHoldingTheQueueMutexDoesNotBlockTheNext) {
  std::string file = design("f.dgn", {});
  // The multiplier 150 keeps this key apart from the three keys `leftovers` derives.
  const auto key = static_cast<std::uint32_t>(getpid()) + 0x10000u * 150;
  setenv("MSGKEY", std::to_string(key).c_str(), 1);
  protocol::ProcessHandle host;
  // A host started by hand on MSGKEY, not started by a client.
  ASSERT_EQ(protocol::ProcessHandle::spawn({std::string(VORNEL_BIN_DIR) + "/dgnhost", file}, host), 0);
  const std::string tcb_name = hex_name("/dgnTcb%08lx", static_cast<unsigned long>(host.pid()));
  // Waits up to 5 s for the host's TCB to appear.
  for (auto until = Clock::now() + 5s; Clock::now() < until && !protocol::SharedMemory::exists(tcb_name);)
    std::this_thread::sleep_for(10ms);
  setenv("TCBKEY", tcb_name.c_str(), 1);

  int signal = 0;
  // The probe is killed while it holds the queue mutex.
  run_probe({file, "die-locked"}, &signal);
  EXPECT_EQ(signal, SIGKILL);

  auto start = Clock::now();
  ASSERT_EQ(open(file), 0);
  // The next open must get through within 1 s despite the abandoned mutex.
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(read_uors_per_subunit(), 1000);
  EXPECT_EQ(client::dedfpi(nullptr), 0);
  unsetenv("MSGKEY");
  unsetenv("TCBKEY");

  // The host must end by itself, with status 0, within 5 s.
  ASSERT_TRUE(host.wait_for_end(5000));
  EXPECT_EQ(host.end()->exit_status, 0);
  EXPECT_EQ(leftovers({host.pid()}, {key}), std::vector<std::string>{});
}

// Another local user can work out the names of our shared objects and make
// them first. Such objects are left as they are, and the session goes on
// under names of its own: the next queue key, the next attachment id.
TEST_F(HostSessionTest, ObjectsAnotherUserMadeUnderOurNamesAreLeftAlone) {
  using testing::SquattedObject;
  const auto self = static_cast<std::uint32_t>(getpid());
  // These are the first two queue keys the session would try for this process.
  const std::uint32_t first_key = self + 0x10000u, second_key = self + 0x20000u;
  pid_t host = 0;
  {
    std::vector<std::unique_ptr<SquattedObject>> squatted;
    // Squats both of this process's events, the first key's queue memory, and an event of
    // attachment 1 on the second key.
    for (const std::string& name :
         {protocol::send_event_name(getpid()), protocol::get_event_name(getpid()),
          protocol::queue_memory_name(first_key), protocol::queue_event_name(second_key, 1)}) {
      squatted.push_back(std::make_unique<SquattedObject>(name, protocol::kQueueBytes));
      ASSERT_TRUE(squatted.back()->valid()) << name;
    }
    ASSERT_EQ(open(design("f.dgn", {false, 10, 1000, {}})), 0);
    host = host_pid();
    // The session moves on to the second key and to attachment 2 on it.
    EXPECT_EQ(client::connection_state().queue.key(), second_key);
    EXPECT_EQ(client::connection_state().queue.attachment_id(), 2);
    EXPECT_EQ(read_uors_per_subunit(), 1000);
    EXPECT_EQ(client::dedfpi(nullptr), 0);
    EXPECT_TRUE(wait_gone(host));
    // Every squatted object must be exactly as it was made.
    for (const auto& object : squatted) EXPECT_TRUE(object->untouched()) << object->name();
  }
  EXPECT_EQ(leftovers({host}, {second_key}), std::vector<std::string>{});
}

// The host's TCB name follows from its process id; when another user holds
// it, the host takes another and its clients learn that one.
TEST_F(HostSessionTest, HostPassesOverATcbNameAnotherUserTook) {
  const std::string file = design("f.dgn", {false, 10, 1000, {}});
  // The multiplier 151 gives a key apart from every other key used in these tests.
  const auto key = static_cast<std::uint32_t>(getpid()) + 0x10000u * 151;
  setenv("MSGKEY", std::to_string(key).c_str(), 1);
  int go[2], out[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t host = fork();
  // The child waits for the go byte before exec, so the parent can first take the TCB name derived
  // from the child's pid. Its stdout goes to the pipe.
  if (host == 0) {
    char byte = 0;
    // Exits with 126 when the go byte or the redirect fails.
    if (read(go[0], &byte, 1) != 1 || dup2(out[1], STDOUT_FILENO) < 0) _exit(126);
    const std::string program = std::string(VORNEL_BIN_DIR) + "/dgnhost";
    execl(program.c_str(), "dgnhost", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(go[0]);
  close(out[1]);
  const std::string own_name = hex_name("/dgnTcb%08lx", static_cast<unsigned long>(host));
  std::optional<testing::SquattedObject> squatted;
  squatted.emplace(own_name, protocol::kTcbBytes);
  const bool made = squatted->valid();
  EXPECT_EQ(write(go[1], "g", 1), 1);
  close(go[1]);

  // The host announces "MSGKEY=<key> TCBKEY=<name>" once it serves.
  std::string announced;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') announced += c;
  close(out[0]);
  EXPECT_TRUE(made);
  // The host passed over its own name and took it with the suffix "_01".
  EXPECT_EQ(announced, "MSGKEY=" + std::to_string(key) + " TCBKEY=" + own_name + "_01");
  setenv("TCBKEY", (own_name + "_01").c_str(), 1);
  EXPECT_EQ(open(file), 0);
  EXPECT_EQ(read_uors_per_subunit(), 1000);
  EXPECT_EQ(client::dedfpi(nullptr), 0);
  unsetenv("MSGKEY");
  unsetenv("TCBKEY");

  int wait_status = 0;
  // Waits up to 5 s for the host to exit and kills it after that.
  for (auto until = Clock::now() + 5s; waitpid(host, &wait_status, WNOHANG) == 0;) {
    if (Clock::now() >= until) {
      kill(host, SIGKILL);
      waitpid(host, &wait_status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
  // The host left the squatted TCB as it was.
  EXPECT_TRUE(squatted->untouched());
  squatted.reset();
  EXPECT_EQ(leftovers({host}, {key}), std::vector<std::string>{});
}

}  // namespace
}  // namespace vornel
