// The reason a tool gives beside the host's status when a design file does
// not open: each kind of unusable file has its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "client/session/design_file_problem.h"
#include "testsupport/run_program.h"

namespace vornel::client {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_program;
using testing::TempDir;
using testing::write_file;

class DesignFileProblem : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_ / "d.txt", "line level=1 : 0 0 100 100\n");
    ASSERT_EQ(run_program("dgntool", {"make", "d.txt", "d.dgn"}, dir_.path()).exit_status, 0);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

TEST_F(DesignFileProblem, EachKindOfUnusableFileHasItsOwnReason) {
  write_file(dir_ / "notes.dgn", "contour lines of the hill\n");
  write_file(dir_ / "empty.dgn", "");
  write_file(dir_ / "noise.dgn", std::string("\x37\x13\x9b\xe2\x05\x00\xff\x41", 8));
  // A header's first word, and a file that ends long before the header does.
  write_file(dir_ / "cut.dgn", read_file(dir_ / "d.dgn").substr(0, 600));
  fs::create_directory(dir_ / "folder.dgn");
  fs::copy_file(dir_ / "d.dgn", dir_ / "kept.dgn");
  fs::permissions(dir_ / "kept.dgn", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  struct Case {
    const char* file;
    DesignAccess access;
    const char* reason;  // "" when the file is usable
  };
  const Case cases[] = {
      {"nosuch.dgn", DesignAccess::read, "no such file"},
      {"nosuch/d.dgn", DesignAccess::read, "no such file"},
      {"empty.dgn", DesignAccess::read, "empty file"},
      {"notes.dgn", DesignAccess::read, "not a design file (first element is not a header)"},
      {"noise.dgn", DesignAccess::read, "not a design file (first element is not a header)"},
      {"cut.dgn", DesignAccess::read, "not a design file (its header is cut short)"},
      {"folder.dgn", DesignAccess::read, "is a directory"},
      {"d.dgn", DesignAccess::read, ""},
      {"d.dgn", DesignAccess::read_write, ""},
      // Read-only is no reason not to read it, only not to change it.
      {"kept.dgn", DesignAccess::read, ""},
      {"kept.dgn", DesignAccess::read_write, "read-only"},
  };
  for (const Case& c : cases) {
    const auto problem = design_file_problem(path(c.file), c.access);
    EXPECT_EQ(problem.value_or(""), c.reason) << c.file;
  }
  EXPECT_EQ(design_file_problem("", DesignAccess::read), "no such file");
}

TEST_F(DesignFileProblem, TheLineNamesTheFileAndFallsBackOnTheHostsStatus) {
  EXPECT_EQ(open_failure_line(path("nosuch.dgn"), 948, DesignAccess::read), path("nosuch.dgn") + ": no such file");
  // A file that looks usable: the host's status says what went wrong.
  EXPECT_EQ(open_failure_line(path("d.dgn"), 982, DesignAccess::read),
            path("d.dgn") + ": cannot be opened (status 982: Could not exec design host)");
}

TEST_F(DesignFileProblem, AFileTheUserMayNotReadIsPermissionDenied) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to look at the file as the user nobody";
  fs::permissions(dir_ / "d.dgn", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir_.path(), fs::perms::all);
  const std::string file = path("d.dgn");
  // The look is made by a child that has become nobody; it answers through
  // its exit status: 0 when the reason is right.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const auto problem = design_file_problem(file, DesignAccess::read);
    _exit(problem == "permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another reason, 2: could not become nobody";
}

}  // namespace
}  // namespace vornel::client
