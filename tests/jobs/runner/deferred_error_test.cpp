// A line that fails after its deferred unit change has run shows in the message list as
// the operator wrote it, never with the deferral's internal mark.
#include <string>
#include <vector>

#include "job_thread_fixture.h"

namespace runnertest {
namespace {

class DeferredErrorTest : public JobThreadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeferredErrorTest, ShowsTheLineAsWritten) {
    const std::string line = GetParam();
    WriteFile("MAIN.TAP", "G0 X1\n" + line + "\nG0 X2\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    std::vector<std::string> texts;
    for (const CCmdDisplayMsg& message : DrainMessages()) texts.push_back(message.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Running MAIN.TAP", "G0 X1", line, line,
                                               "Error - Syntax - Command or File Not Found"}));
}

INSTANTIATE_TEST_SUITE_P(UnitChanges, DeferredErrorTest, ::testing::Values("G20 G64", "G21 G64"));

}  // namespace
}  // namespace runnertest
