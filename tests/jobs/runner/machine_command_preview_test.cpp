// Machine commands in a Simulate pass: the ones that keep data or switch the machine
// leave it as it was, the settings commands and the return program act as in a run.
#include <string>

#include "data/settings/settings_tools.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/state.h"
#include "data/settings/stored_positions.h"
#include "machine_job_fixture.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"

namespace runnertest {
namespace {

class MachineCommandPreviewTest : public MachineJobTest {
protected:
    void TearDown() override {
        g_PreviewMode = 0;
        g_Positions.FreePositionRecords();
        MachineJobTest::TearDown();
    }
};

TEST_F(MachineCommandPreviewTest, KeptDataAndSwitchesStayWhileSettingsAndTheReturnProgramAct) {
    g_PositionCount = 2;
    g_HomeCount = 1;
    g_ToolCount = 1;
    g_Positions.LoadPositions();
    const std::string positions = ReadBack("SPOS.POS");
    StandAt(0, 2.0f);
    EXPECT_EQ(SimulateLines("L1 N1 V5\nL1.1\nL3 X N1\nL300 Z\nL503 C1 V7\nL402 p.txt\nL500 P1 X\n"
                       "L7 P50\nL400 b.tap\n"),
              0);
    EXPECT_FLOAT_EQ(g_Registers[1], 0.0f);
    EXPECT_EQ(ReadBack("HREG_0_0.POS"), "<missing>");
    EXPECT_FLOAT_EQ(g_PointTableP[1].value[0], 0.0f);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPresent, 2), 1);
    EXPECT_EQ(g_Counters[1], 0);
    EXPECT_EQ(ReadBack("p.txt"), "<missing>");
    EXPECT_EQ(ReadBack("SPOS.POS"), positions);
    EXPECT_FLOAT_EQ(g_AxisFeedAccel[0], Accel(0) / 2.0f);
    EXPECT_EQ(ReadBack("b.tap"), "L92\nG92.1 X2.000000 Y0.000000 Z0.000000 \nG53 Z0 \nG0 X0 Y0 \n");
}

}  // namespace
}  // namespace runnertest
