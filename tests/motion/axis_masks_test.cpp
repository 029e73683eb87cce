// Axis defaults and the card masks: step and direction masks of single, dual-motor and
// inverted axes, limit inputs and their polarity, debounce, idle timer, vector scales.
#include "motion/axis_masks.h"

#include <gtest/gtest.h>

#include "data/settings/settings_axes.h"
#include "files/user_data/state.h"
#include "data/shared/block_buffer.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Feeds axis, motor and limit settings into a shared block and checks the masks, polarities and
// timer values worked out from them. The fixture gives three present axes with active-high step
// lines and 1000 steps per unit; a test overrides what it needs, then calls InitializeIoPorts, or
// DeriveInputMasks for the inputs alone, and reads the results from the same block.
class AxisMasksTest : public ::testing::Test {
protected:
    // The defaults come first because they set the step polarity back to 0 for every axis, which
    // would undo the active-high setting made in the loop.
    void SetUp() override {
        ResetAppState();
        g_SharedMemory = block_;
        SetDefaultAxisParameters();
        Store(block_, shm::AxisCount, 3);
        for (int axis = 0; axis < 3; ++axis) {
            Store(block_, shm::AxisPresent, axis, 1);
            Store(block_, shm::AxisStepActiveHigh, axis, 1);
            g_StepsPerUnit[axis] = 1000.0f;
        }
    }
    void TearDown() override {
        g_SharedMemory = nullptr;
        ResetAppState();
    }

    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
    // Points into buffer_, which must stay declared above it: members are initialized in order of
    // declaration.
    AppDriverSharedMemory* block_ = buffer_->Block();
};

TEST_F(AxisMasksTest, DefaultsBeforeAnySettings) {
    // Axis 4 gets masks before a second call to show that the defaults wipe old values, and on
    // axes 0 to 2 the polarity set by the fixture has to go back to 0 too.
    Store(block_, shm::AxisStepMask, 4, 0x10);
    Store(block_, shm::LowLimitMaskBase, 4, 0x10);
    SetDefaultAxisParameters();
    const int kinds[] = {1, 2, 3, 3, 3, 3, 3, 3};
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        EXPECT_EQ(g_AxisKinds[axis], kinds[axis]) << axis;
        EXPECT_EQ(g_AxisCornerSpeed[axis], 50) << axis;
        EXPECT_EQ(g_AxisCornerSpeedBase[axis], 50) << axis;
        EXPECT_FLOAT_EQ(g_CornerFactor[axis], 1.0f) << axis;
        EXPECT_EQ(Load(block_, shm::AxisStepMask, axis), 0) << axis;
        EXPECT_EQ(Load(block_, shm::LowLimitMaskBase, axis), 0) << axis;
        EXPECT_EQ(Load(block_, shm::AxisStepActiveHigh, axis), 0) << axis;
    }
    EXPECT_EQ(Load(block_, shm::StopDecelTicksFast), 200);
    EXPECT_EQ(Load(block_, shm::StopDecelTicks), 20);
    EXPECT_EQ(Load(block_, shm::StopSpeedLimit), 20);
}

// One axis for each case: axis 0 has its direction inverted, axis 1 an active-low step line, and
// axis 2 is absent.
TEST_F(AxisMasksTest, SingleMotorAxesInvertedAndAbsent) {
    Store(block_, shm::AxisStepMask, 0, 0x01);
    Store(block_, shm::AxisDirMask, 0, 0x01);
    Store(block_, shm::AxisDirInvert, 0, 1);
    Store(block_, shm::AxisStepMask, 1, 0x02);
    Store(block_, shm::AxisDirMask, 1, 0x02);
    Store(block_, shm::AxisStepActiveHigh, 1, 0);  // step line active-low
    Store(block_, shm::AxisStepMask, 2, 0x08);
    Store(block_, shm::AxisDirMask, 2, 0x08);
    Store(block_, shm::AxisPresent, 2, 0);
    InitializeIoPorts();
    // Only axis 1's step bit is inverted, and only axis 0's direction bit, each taken from that
    // axis's own mask.
    EXPECT_EQ(Load(block_, shm::StepInvertMask), 0x02);
    EXPECT_EQ(Load(block_, shm::DirInvertMask), 0x01);
    EXPECT_EQ(Load(block_, shm::AxisStepMask, 2), 0);  // its pulses never reach the card
    // An absent axis loses its step mask but keeps its direction mask.
    EXPECT_EQ(Load(block_, shm::AxisDirMask, 2), 0x08);
    EXPECT_EQ(Load(block_, shm::AxisStepMaskBase, 0), 0x01);
    EXPECT_EQ(Load(block_, shm::AxisDirMaskBase, 2), 0x08);
    // 0x01 | 0x02, the step bits of axes 0 and 1.
    EXPECT_EQ(Load(block_, shm::StepMaskAB), 0x03);
}

TEST_F(AxisMasksTest, DualMotorAxis) {
    // With the dual-motor flag set, the axis masks are built from the two motors' masks, so the
    // test sets no axis mask itself.
    Store(block_, shm::AxisDualMotor, 0, 1);
    Store(block_, shm::Motor1StepMask, 0, 0x01);
    Store(block_, shm::Motor2StepMask, 0, 0x04);
    Store(block_, shm::Motor1DirMask, 0, 0x01);
    Store(block_, shm::Motor2DirMask, 0, 0x04);
    Store(block_, shm::Motor1StepActiveHigh, 0, 1);
    Store(block_, shm::Motor2StepActiveHigh, 0, 0);
    Store(block_, shm::Motor1DirInvert, 0, 1);
    Store(block_, shm::AxisSeparateLimits, 0, 1);
    Store(block_, shm::Motor1LowLimitMask, 0, 0x100);
    Store(block_, shm::Motor2LowLimitMask, 0, 0x200);
    Store(block_, shm::Motor1HighLimitMask, 0, 0x400);
    InitializeIoPorts();
    // Both motors step together: 0x01 | 0x04 = 0x05. The invert masks still work per motor, so
    // only motor 2's step bit and only motor 1's direction bit appear in them.
    EXPECT_EQ(Load(block_, shm::AxisStepMask, 0), 0x05);
    EXPECT_EQ(Load(block_, shm::AxisDirMask, 0), 0x05);
    EXPECT_EQ(Load(block_, shm::StepInvertMask), 0x04);
    EXPECT_EQ(Load(block_, shm::DirInvertMask), 0x01);
    // Each motor has its own low switch, so the axis mask joins them: 0x100 | 0x200 = 0x300. Only
    // motor 1 has a high switch, which leaves 0x400.
    EXPECT_EQ(Load(block_, shm::LowLimitMask, 0), 0x300);
    EXPECT_EQ(Load(block_, shm::LowLimitMaskBase, 0), 0x300);
    EXPECT_EQ(Load(block_, shm::HighLimitMask, 0), 0x400);
    // All three switches are active-low (polarity bytes 0).
    EXPECT_EQ(Load(block_, shm::InputInvertMask), 0x700);
    // 0x300 | 0x400: every configured limit input is enabled, and no other.
    EXPECT_EQ(Load(block_, shm::InputEnableMask), 0x700);
    EXPECT_EQ(Load(block_, shm::LowLimitMaskStart, 0), 0x300);
}

TEST_F(AxisMasksTest, AbsentDualMotorAxisStepsNeither) {
    Store(block_, shm::AxisDualMotor, 1, 1);
    Store(block_, shm::AxisPresent, 1, 0);
    Store(block_, shm::Motor1StepMask, 1, 0x01);
    Store(block_, shm::Motor2StepMask, 1, 0x04);
    Store(block_, shm::Motor2DirMask, 1, 0x04);
    InitializeIoPorts();
    EXPECT_EQ(Load(block_, shm::AxisStepMask, 1), 0);
    // Clearing the axis mask is not enough for a dual-motor axis; the motor's own step mask has to
    // go as well.
    EXPECT_EQ(Load(block_, shm::Motor1StepMask, 1), 0);
    EXPECT_EQ(Load(block_, shm::AxisDirMask, 1), 0x04);
}

TEST_F(AxisMasksTest, TimerScalesAndDebounce) {
    Store(block_, shm::TickClock, 1093984);
    Store(block_, shm::LimitDebounce, 2, 3);
    InitializeIoPorts();
    // 1093984 / 20 is 54699.2, and the fraction is dropped.
    EXPECT_EQ(Load(block_, shm::IdleTimerDivisor), 54699);
    EXPECT_EQ(Load(block_, shm::TimerDivisor), 54699);
    EXPECT_EQ(Load(block_, shm::Reserved916), 0xFFFF);
    EXPECT_EQ(Load(block_, shm::StepScaleA), 16777);
    EXPECT_EQ(Load(block_, shm::StepScaleB), 16777);
    // 16777 times the square root of 2 is about 23726.3, cut to a whole number.
    EXPECT_EQ(Load(block_, shm::StepScaleAB), 23726);
    EXPECT_EQ(Load(block_, shm::LimitDebounceDefault), 1);
    // The test sets only entry 2, which keeps its 3; entry 0 reads the same 1 as the default.
    EXPECT_EQ(Load(block_, shm::LimitDebounce, 0), 1);
    EXPECT_EQ(Load(block_, shm::LimitDebounce, 2), 3);
    EXPECT_EQ(Load(block_, shm::LimitDebounceOn), 1);
}

TEST_F(AxisMasksTest, SwitchAlreadyStoodOnCountsWhole) {
    Store(block_, shm::LowLimitMask, 0, 0x30);
    Store(block_, shm::Motor1LowLimitMask, 0, 0x30);
    Store(block_, shm::LowLimitActiveHigh, 0, 1);
    Store(block_, shm::HighLimitMask, 1, 0x40);
    // Only one of the two bits in the low limit mask 0x30 is on beforehand.
    Store(block_, shm::LimitInputsDebounced, 0x10 | 0x1000);  // 0x1000 is no limit now
    Store(block_, shm::LimitInputsPrev, 0x40);
    DeriveInputMasks();
    // One bit on is enough for the whole mask to count, so 0x10 becomes 0x30, and 0x1000 drops out
    // because no limit uses it.
    EXPECT_EQ(Load(block_, shm::LimitInputsDebounced), 0x30);
    EXPECT_EQ(Load(block_, shm::LimitInputs), 0x30);
    // The low limit that was already on starts with a count of 1. The high limit's bit 0x40 is set
    // only in the previous inputs, not in the debounced ones, so its count stays 0.
    EXPECT_EQ(Load(block_, shm::LowLimitDebounceCount, 0), 1);
    EXPECT_EQ(Load(block_, shm::HighLimitDebounceCount, 1), 0);
    EXPECT_EQ(Load(block_, shm::LimitInputsPrev), 0x40);
    EXPECT_EQ(Load(block_, shm::InputInvertMask), 0);  // the switch is active-high
    EXPECT_EQ(Load(block_, shm::InputMaskAll), -1);
}

}  // namespace
