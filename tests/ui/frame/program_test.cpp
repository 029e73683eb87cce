// The controller program itself, run as a child process in a program folder on the
// offscreen screen: it starts, a second start reaches it and ends at once, and SIGTERM
// ends it having saved CNC.POS.
#include "ui/program_fixture.h"

namespace uitest {
namespace {

TEST_F(ProgramTest, ASecondStartEndsAndSigtermSavesTheMachineState) {
    const pid_t first = StartProgram();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForStart()) << "last line: " << LastLogLine();

    const pid_t second = StartProgram();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForEnd(second), 1) << "the second start ends by itself";
    EXPECT_EQ(LastLogLine(), "Checking for Morvex instances already running...");
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first one runs on";

    std::filesystem::remove(folder_ / "machine/CNC.POS");
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(first), 1) << "a clean exit";
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/CNC.POS"));
}

}  // namespace
}  // namespace uitest
