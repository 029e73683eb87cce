// A peck cycle on a stopped run: the operator's Stop drops every record still to come,
// so the cycle must not go on planning the pecks nothing will run.
#include "data/settings/settings_gcode.h"
#include "gcode_fixture.h"
#include "motion/motion_queue.h"

namespace interptest {
namespace {

class CannedCycleStopTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        g_CyclePeck = 0.05f;
        g_CycleRetract = 0.05f;
        g_CycleDwell = 0.0f;
        g_CyclePeckDepth = 0.0f;
    }
};

TEST_F(CannedCycleStopTest, StoppedRunQueuesNoPeck) {
    for (const char* line : {"G83 Z-1 R0 Q0.01 F600", "G73 Z-1 R0 Q0.01 F600"}) {
        SCOPED_TRACE(line);
        ResetMotionQueue();
        SetQueueRunFlag(-3);
        const int freeBefore = MotionQueueFreeCount();
        EXPECT_EQ(RunLine(line), 0);
        // The approach's move and rapid to R at most; a peck each further record.
        EXPECT_GE(MotionQueueFreeCount(), freeBefore - 2);
    }
}

}  // namespace
}  // namespace interptest
