// Position files and the return to the job's start in jobs: L400's return program, L401's
// three rapids and L402's positions file, written into the program folder only.
#include <sys/stat.h>

#include <string>

#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "motion/levels/sub_files.h"
#include "machine_job_fixture.h"

namespace runnertest {
namespace {

using Directions = std::vector<std::array<int, e2etest::kAxes>>;

// Runs whole jobs and compares the files they leave in the program folder, and the moves they
// make, with exact expectations. RunLines gives the end result of a job; EngineXWhenWritten steps
// a job itself, so a test can also tell how far the engine had moved when a file appeared.
class PositionFileTest : public MachineJobTest {
protected:
    // Runs the job a step at a time; the engine's X steps when `name` first appeared.
    std::int32_t EngineXWhenWritten(const std::string& lines, const std::string& name) {
        WriteFile("MAIN.TAP", lines);
        ResetMotionQueue();
        g_LineError = 0;
        std::int32_t seenAt = -1;
        // The step limit ends the loop for a job that never reports its end.
        for (int steps = 0; Step("MAIN.TAP") != -1 && steps < 1'000'000; ++steps) {
            // Only the first sighting counts. If the file never appears the result stays -1, which
            // no expected position matches.
            if (seenAt < 0 && ReadBack(name) != "<missing>") seenAt = EngineSteps(0);
        }
        EXPECT_TRUE(DriveUntil([] { return GetQueueRunFlag() < 0; }));
        CloseJobStreams();
        return seenAt;
    }
};

// Z is written as 2 - 1 = 1, while X stays 5 although it has a work offset of 3: only the vertical
// axis is corrected.
TEST_F(PositionFileTest, L400WritesTheReturnProgramWithTheVerticalAxisLessItsWorkOffset) {
    StandAt(0, 5.0f);
    StandAt(2, 2.0f);
    g_WorkOffset[2] = 1.0f;
    g_WorkOffset[0] = 3.0f;
    ASSERT_EQ(RunLines("L400 back.tap\n"), 0);
    EXPECT_EQ(ReadBack("back.tap"), "L92\nG92.1 X5.000000 Y0.000000 Z1.000000 \nG53 Z0 \nG0 X0 Y0 \n");
}

TEST_F(PositionFileTest, NamesOutsideTheProgramFolderWriteNothing) {
    const std::string inside = folder_.Path() + "/abs.tap";
    const struct {
        std::string line;
        int error;
        std::string mustNotExist;
    } cases[] = {
        {"L400 \"" + inside + "\"", interp::kErrorCouldNotOpenFile, "abs.tap"},
        {"L400 ../up.tap", interp::kErrorCouldNotOpenFile, "../up.tap"},
        {"L400 sub\\..\\..\\up.tap", interp::kErrorCouldNotOpenFile, "../up.tap"},
        {"L402 \"" + inside + "\"", interp::kErrorCouldNotOpenFile, "abs.tap"},
        {"L402 ../up.txt", interp::kErrorCouldNotOpenFile, "../up.txt"},
        {"L400", interp::kErrorParameterNotSpecified, "L400"},
        {"L402", interp::kErrorParameterNotSpecified, "L402"},
    };
    // An absolute path is refused even when it points into the program folder. For the lines
    // without a name, the command word itself must not have become a file name.
    for (const auto& c : cases) {
        EXPECT_EQ(RunLines(c.line + "\n"), c.error) << c.line;
        EXPECT_EQ(ReadBack(c.mustNotExist), "<missing>") << c.line;
    }
}

TEST_F(PositionFileTest, L400WritesIntoASubFolderOfTheProgramFolder) {
    ASSERT_EQ(::mkdir((folder_.Path() + "/RET").c_str(), 0755), 0);
    StandAt(1, -2.5f);
    ASSERT_EQ(RunLines("L400 ret/back.tap\n"), 0);
    EXPECT_EQ(ReadBack("RET/BACK.TAP"), "L92\nG92.1 X0.000000 Y-2.500000 Z0.000000 \nG53 Z0 \nG0 X0 Y0 \n");
}

// The job starts at X2 Y1 Z-0.5. After the rapid away, Z must rise alone, X and Y return together,
// and Z go down last, so the order of the directions matters as much as the end point. At 1000
// steps per unit the start is 2000, 1000 and -500 steps.
TEST_F(PositionFileTest, L401LiftsReturnsAndLowersToTheJobStartInMachineCoordinates) {
    StandAt(0, 2.0f);
    StandAt(1, 1.0f);
    StandAt(2, -0.5f);
    // Offsets do not move the return: it is in machine coordinates.
    g_WorkOffset[0] = 4.0f;
    ASSERT_EQ(RunLines("G0 X6 Y10 Z-2\nL401\n"), 0);
    EXPECT_EQ(MoveDirections(), (Directions{{1, 1, -1}, {0, 0, 1}, {-1, -1, 0}, {0, 0, -1}}));
    EXPECT_EQ(EngineSteps(0), 2000);
    EXPECT_EQ(EngineSteps(1), 1000);
    EXPECT_EQ(EngineSteps(2), -500);
}

TEST_F(PositionFileTest, L402WritesThePositionsOnceTheMachineHasStopped) {
    StandAt(1, -1.25f);
    // X2 is 2000 steps, so a file written while the move was still running would give a smaller
    // number here.
    EXPECT_EQ(EngineXWhenWritten("G1 X2 F600\nL402 pos.txt\n", "pos.txt"), 2000);
    EXPECT_EQ(ReadBack("pos.txt"), "[Positions File]\nX2.000000\nY-1.250000\nZ0.000000\n");
}

}  // namespace
}  // namespace runnertest
