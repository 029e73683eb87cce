// A homing inside a compensated block: the compensation passes the G28 line through, and
// the compensated moves after it leave the homed axis where the homing left it.
#include <cstdint>
#include <string>
#include <vector>

#include "commands/cutter_comp.h"
#include "data/settings/settings_gcode.h"
#include "data/state/axis_positions.h"
#include "homing_job_fixture.h"

namespace runnertest {
namespace {

constexpr int kCompZ = 2;

class CutterCompHomingTest : public HomingJobTest {
protected:
    void SetUp() override {
        HomingJobTest::SetUp();
        if (HasFatalFailure()) return;
        g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
        SetFeedRate("111     ", 600.0f, motion::kFeedNormal);
    }
    void TearDown() override {
        ResetCutterComp();
        HomingJobTest::TearDown();
    }

    // Z's low switch of motor 1 on `input`, active high, in force.
    void WireLowZSwitch(int input) {
        AppDriverSharedMemory* b = g_SharedMemory;
        const std::int32_t bit = 1 << input;
        Store(b, shm::Motor1LowLimitMask, kCompZ, bit);
        Store(b, shm::LowLimitActiveHigh, kCompZ, 1);
        Store(b, shm::LowLimitMask, kCompZ, Load(b, shm::LowLimitMask, kCompZ) | bit);
        Store(b, shm::LowLimitMaskBase, kCompZ, Load(b, shm::LowLimitMaskBase, kCompZ) | bit);
        DeriveInputMasks();
    }

    // The Z steps of each move record released after the homing run's command 5.
    std::vector<long long> ZStepsAfterHoming() const {
        std::vector<long long> steps;
        bool homed = false;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            const std::uint8_t kind = Load(bytes, rec::Kind);
            if (kind == kRecordCommand && Load(bytes, rec::CommandCode) == 5) homed = true;
            if (homed && kind <= kRecordMoveToLimit) steps.push_back(RecordAxisSteps(bytes, kCompZ));
        }
        return steps;
    }
};

TEST_F(CutterCompHomingTest, TheMoveAfterAHomingLeavesTheHomedAxisAlone) {
    // G28MOVE=Z5 M1 F300 T30 L20 R1, G28COORD=X0 Y0 Z0; Z's switch where the card has
    // counted 3 mm below its start at Z-1.
    HomePhase& phase = SetPhase(0, {{kCompZ, 5.0f}});
    phase.m = 1;
    phase.f = 300.0f;
    phase.t = 30.0f;
    phase.l = 20.0f;
    phase.r = 1.0f;
    WireLowZSwitch(2);
    SetSwitches({{2, kCompZ, -4'000, -1}});
    ASSERT_EQ(RunLines("~G0 X10 Y10 Z-1\nG41 O1\nG1 X20 Y10 F600\nG1 X20 Y20\nG28 Z\nG1 X10 Y20\nG1 X10 Y10\nG40\n"),
              0);
    // Z homed 5 above its switch, which is now Z 0; no compensated move after it moved Z.
    const std::vector<long long> zSteps = ZStepsAfterHoming();
    ASSERT_FALSE(zSteps.empty());
    for (std::size_t move = 0; move < zSteps.size(); ++move) EXPECT_EQ(zSteps[move], 0) << "move " << move;
    EXPECT_FLOAT_EQ(g_AxisPosition[kCompZ], 0.0f);
    EXPECT_GE(LinePosition(kCompZ), 1'000 - 2);
    EXPECT_LE(LinePosition(kCompZ), 1'000 + 2);
}

}  // namespace
}  // namespace runnertest
