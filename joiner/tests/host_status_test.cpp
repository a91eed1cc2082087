// The graphic-group reset after each placement, against a real dgnhost: a
// reset the host refuses is printed with the library's text and the run goes
// on; one it takes prints nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "joiner/run/host_status.h"
#include "toolkit/tests/design_fixture.h"

namespace {

using namespace vornel::joiner;

using GraphicGroupReset = vornel::toolkit::DesignFixture;

TEST_F(GraphicGroupReset, ARefusedResetIsPrintedWithTheLibraryTextAndAnAcceptedOneIsSilent) {
  open("line level=10 : 0 0 1000 0\n");
  struct Case {
    const char* name;
    std::int16_t group;
    std::string printed;
    std::string library_text;
  };
  const Case cases[] = {
      {"the group the run read from the control block", 1, "", ""},
      {"a group the host refuses", -1, "\nError 901 in ggdfpi\n", "ERROR (901): Invalid graphic group number\n"},
      {"and the next reset is tried again", 7, "", ""},
  };
  const RunConfig cfg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupValues setup;
    setup.gg_state = {3, c.group};
    std::ostringstream out;
    PendingUpdates updates(out);
    ::testing::internal::CaptureStdout();
    reset_graphic_group(RunContext{cfg, setup, out, updates, out});
    const std::string library_text = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.str(), c.printed);
    EXPECT_EQ(library_text, c.library_text);
  }
}

}  // namespace
