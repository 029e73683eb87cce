// The screen's jogs on a shared block the test sets up by hand: the lines they submit,
// the limits they stop short of, the notices they give, and the held axes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/height_step_periods.h"
#include "data/state/axis_positions.h"
#include "data/state/job_mode.h"
#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "files/user_data/state.h"
#include "machine/input_actions.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/view/jog_modes.h"

namespace uicore {
namespace {

// Runs the jog handlers against a shared block in plain test memory and a screen that records the
// submitted lines instead of running them. Start packs an axis and direction into the word
// OnJogStart takes; the handlers then either submit a line, post a notice or write to the block.
// Nothing here carries out a line, so the cases play the controller: they set QueueRunFlag to look
// busy, and clear it with RunState and g_JogContinuous to look finished. Held axes, limits and
// positions are globals, which the fixture resets around each case.
class RecordingJogScreen : public JogScreen {
public:
    void SubmitJogLine(const std::string& text) override { lines.push_back(text); }
    void FocusView() override { ++focused; }
    std::vector<std::string> lines;
    int focused = 0;
};

class JogControlTest : public ::testing::Test {
protected:
    // The resets come first so that the values stored after them stand. The result is an idle
    // machine with three axes present, at continuous jog mode.
    void SetUp() override {
        ResetAppState();
        ResetMotionState();
        ResetJogControl();
        ResetJogModes();
        LoadDefaultMessages(GetApp());
        g_SharedMemory = block_->Block();
        std::strcpy(g_AxisLetters, "XYZABCUV");
        Store(block_->bytes, shm::AxisCount, 3);
        for (int axis = 0; axis < 3; ++axis) Store(block_->bytes, shm::AxisPresent, axis, 1);
        // Without a limit a jog goes to 720 less the 0.5 adjustment, which is where every 719.5 in
        // the expected lines comes from.
        g_MaxJogTravel = 720.0f;
        g_JogTravelAdjust = 0.5f;
        g_JogMode = 5;
        // No axis matches -1, so a Z jog submits lines like the others until a case names a height
        // axis.
        Store(block_->bytes, shm::HeightAxis, -1);
        // Limits on, but only the soft highs a case sets.
        float none[motion::kLimitAxes];
        // An unset value means no limit on that axis. Limits are enabled below, so a case only has
        // to fill in a number for it to take effect.
        for (float& value : none) value = app::kUnsetFloat;
        SetSoftLimitLow(none);
        SetSoftLimitHigh(none);
        SetBoundaryLow(1, none);
        SetBoundaryHigh(1, none);
        EnableSoftLimits(1);
    }
    void TearDown() override {
        // The global only borrows the block that block_ owns, so it is cleared before the
        // fixture's members are destroyed.
        g_SharedMemory = nullptr;
        ResetJogControl();
        ResetJogModes();
        ResetMotionState();
        ResetAppState();
    }
    // Replaces the soft highs of all axes, not just the one named: a second call for another axis
    // would unset the first. SoftHighs exists for cases that need X and Y together.
    static void SoftHigh(int axis, float value) {
        float high[motion::kLimitAxes];
        for (int a = 0; a < motion::kLimitAxes; ++a) high[a] = app::kUnsetFloat;
        high[axis] = value;
        SetSoftLimitHigh(high);
    }
    static void SoftHighs(float x, float y) {
        float high[motion::kLimitAxes];
        for (float& h : high) h = app::kUnsetFloat;
        high[0] = x;
        high[1] = y;
        SetSoftLimitHigh(high);
    }
    // Direction 1 is plus and 0 is minus, for OnJogStop as well.
    void Start(int axis, int direction) { OnJogStart(screen_, JogWord(axis, direction)); }
    // Empties the global queue as it reads, so a second call returns only notices posted since the
    // first.
    std::vector<std::string> Messages() {
        std::vector<std::string> lines;
        CCmdDisplayMsg line;
        while (!g_MessageQueue.IsEmpty()) {
            g_MessageQueue.Front(line);
            g_MessageQueue.Pop();
            lines.push_back(line.text);
        }
        return lines;
    }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    RecordingJogScreen screen_;
};

TEST_F(JogControlTest, StepModesSubmitOneIncrementalStepWhileIdle) {
    struct Case {
        int mode;
        const char* caption;
        int axis;
        int direction;
        const char* line;
    };
    const Case cases[] = {
        {3, "", 0, 1, "L91 L311 X0.1000"},
        {3, "", 1, 0, "L91 L311 Y-0.1000"},
        {1, "", 2, 1, "L91 L311 Z0.0010"},
        {4, "", 0, 0, "L91 L311 X-1.0000"},
        {8, "0.25", 0, 1, "L91 L311 X0.2500"},
        {8, "Fine", 0, 1, "L91 L311 X0.0000"},
    };
    for (const Case& c : cases) {
        // The button has to come before the jog, which takes its step from the chosen mode. Mode 8
        // takes it from the caption: "0.25" gives X0.2500, while "Fine" holds no number and gives
        // a step of zero that is still submitted.
        OnJogModeButton(c.mode, c.caption);
        screen_.lines.clear();
        Start(c.axis, c.direction);
        EXPECT_EQ(screen_.lines, std::vector<std::string>{c.line}) << c.mode << " " << c.caption;
        EXPECT_EQ(g_JogInProgress, 1);
        EXPECT_FALSE(AnyJogAxisHeld()) << "a step holds no axis";
    }
    // Busy: a step is ignored.
    screen_.lines.clear();
    Store(block_->bytes, shm::QueueRunFlag, 1);
    Start(0, 1);
    EXPECT_TRUE(screen_.lines.empty());
}

// Held axes share one travel, the shortest. With highs at 3.5 and 8.5 and an adjustment of 0.5, X
// has 3 left and Y has 8, so both go to 3. The last case starts at 10 and still ends at 719.5,
// because the maximum bounds the absolute target and not the distance from the start.
TEST_F(JogControlTest, ContinuousJogsTravelToTheNearestLimitLessTheAdjustment) {
    struct Case {
        const char* name;
        float softX, softY;  // soft high limits, kUnsetFloat none
        float posX, posY;
        std::vector<int> held;  // axes held plus, in order
        const char* line;
    };
    const float none = app::kUnsetFloat;
    const Case cases[] = {
        {"limit 10 above", 10.0f, none, 0.0f, 0.0f, {0}, "L90 L310 X9.50000000"},
        {"X 3 and Y 8 from their limits", 3.5f, 8.5f, 0.0f, 0.0f, {0, 1}, "L90 L310 X3.00000000 Y3.00000000"},
        {"no limit, MAXTRANS 720, from 10", none, none, 10.0f, 0.0f, {0}, "L90 L310 X719.50000000"},
    };
    for (const Case& c : cases) {
        // Drops the axes the previous case held; otherwise Y from the second case would turn up in
        // the third line.
        ResetJogControl();
        screen_.lines.clear();
        SoftHighs(c.softX, c.softY);
        g_AxisPosition[0] = c.posX;
        g_AxisPosition[1] = c.posY;
        for (int axis : c.held) {
            // The held state is written directly because Start would submit a line of its own
            // before the call under test.
            g_JogHeld[axis] = 1;
            g_JogHeldDirection[axis] = 1;
        }
        EXPECT_TRUE(JogContinuousCommand(screen_)) << c.name;
        EXPECT_EQ(screen_.lines, std::vector<std::string>{c.line}) << c.name;
        EXPECT_EQ(g_JogContinuous.load(), 1) << c.name;
        g_JogContinuous = 0;
    }
}

TEST_F(JogControlTest, AnAxisAtItsLimitReportsTheLimitAndNothingIsSubmitted) {
    SoftHigh(0, 10.0f);
    // 9.5 plus the 0.5 adjustment is already the limit of 10, so no travel is left in the plus
    // direction.
    g_AxisPosition[0] = 9.5f;
    Start(0, 1);
    EXPECT_TRUE(screen_.lines.empty());
    EXPECT_EQ(g_JogContinuous.load(), 0);
    EXPECT_FALSE(AnyJogAxisHeld()) << "the refused axis is released";
    EXPECT_EQ(Messages(), std::vector<std::string>{"Aborted - Soft Limit High X"});
    // The other way it moves.
    Start(0, 0);
    ASSERT_EQ(screen_.lines.size(), 1u);
    // No soft low is set, so the minus target is the full -719.5, wherever X stands.
    EXPECT_EQ(screen_.lines[0], "L90 L310 X-719.50000000");
}

TEST_F(JogControlTest, AnAbsentAxisAndAnInputThatRefusesMotionSubmitNothing) {
    Start(5, 1);
    EXPECT_TRUE(screen_.lines.empty());
    EXPECT_EQ(g_JogInProgress, 0) << "an absent axis ignores the message";

    // An enable input of kind 1 that is off refuses motion with its label.
    ASSERT_EQ(AddEnableEntry(0, "Door", "", 1, 1, 0), 0);
    Store(block_->bytes, shm::InputStateKnown, 0, std::uint8_t{1});
    Store(block_->bytes, shm::InputState, 0, std::uint8_t{0});
    Start(0, 1);
    EXPECT_TRUE(screen_.lines.empty());
    // Unlike the absent axis, a refused one has already marked the jog as in progress, although no
    // line follows.
    EXPECT_EQ(g_JogInProgress, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Aborted - Door"});
    // Refusing a jog must not also ask for a stop.
    EXPECT_EQ(Load(block_->bytes, shm::InputStopRequest), 0);
}

TEST_F(JogControlTest, ASecondAxisDuringAJobRampsItDownAndTheEndRestartsWithBoth) {
    Start(0, 1);
    ASSERT_EQ(screen_.lines.size(), 1u);
    // The jog's job runs.
    Store(block_->bytes, shm::QueueRunFlag, 1);
    // The new axis cannot join a line that is already running. It is only added to the held ones,
    // and the running jog is told to end so that a new line can carry both.
    Start(1, 0);
    EXPECT_EQ(screen_.lines.size(), 1u) << "nothing new while the first runs";
    EXPECT_EQ(Load(block_->bytes, shm::RunState), 7) << "the running jog ramps down and ends";
    // Its end: the job thread clears the jog flag; the view restarts with both axes.
    Store(block_->bytes, shm::QueueRunFlag, 0);
    Store(block_->bytes, shm::RunState, 0);
    g_JogContinuous = 0;
    ASSERT_TRUE(AnyJogAxisHeld());
    EXPECT_TRUE(JogContinuousCommand(screen_));
    ASSERT_EQ(screen_.lines.size(), 2u);
    // One line moves both axes, each with the sign of its own held direction: X plus, Y minus.
    EXPECT_EQ(screen_.lines[1], "L90 L310 X719.50000000 Y-719.50000000");
}

TEST_F(JogControlTest, StopReleasesTheHeldDirectionOnlyAndRampsTheJogDown) {
    Start(0, 1);
    Start(1, 1);
    Store(block_->bytes, shm::QueueRunFlag, 1);
    // Cleared after both starts, so the 7 checked further down can only come from a stop.
    Store(block_->bytes, shm::RunState, 0);
    OnJogStop(screen_, JogWord(0, 0));
    EXPECT_EQ(g_JogHeld[0], 1) << "the minus key's release leaves plus held";
    EXPECT_EQ(Load(block_->bytes, shm::RunState), 0);
    OnJogStop(screen_, JogWord(0, 1));
    EXPECT_EQ(g_JogHeld[0], 0);
    // Y is still held, yet the jog has to end, because the running line moves the released X.
    EXPECT_EQ(Load(block_->bytes, shm::RunState), 7);
    Store(block_->bytes, shm::RunState, 0);
    // The result tells whether a continuous jog was running. It turns false below once
    // g_JogContinuous is cleared.
    EXPECT_TRUE(OnAppDeactivated(screen_)) << "a screen jog runs";
    EXPECT_FALSE(AnyJogAxisHeld());
    EXPECT_EQ(Load(block_->bytes, shm::RunState), 7);
    g_JogContinuous = 0;
    EXPECT_FALSE(OnAppDeactivated(screen_));
    // A lower bound only: the handlers may hand the focus back more often than this.
    EXPECT_GE(screen_.focused, 2);
}

// The period is the tick clock divided by steps per second, with the velocity per minute. 60 / 60
// * 1000 gives 1000 steps/s, and 1,000,000 / 1000 gives 1000. At 0.06 with one step per unit the
// result would be 1,000,000,000, which does not fit in 16 bits and is held at 65535. A zero or
// negative velocity, or zero steps, gives 0 instead of a division by zero.
TEST_F(JogControlTest, TheHeightStepPeriodIsZeroWithoutAVelocityOrSteps) {
    struct Case {
        float velocity;
        float stepsPerUnit;
        std::int32_t tickClock;
        std::uint16_t period;
    };
    const Case cases[] = {
        {60.0f, 1000.0f, 1'000'000, 1000},  // 1000 steps/s
        {600.0f, 100.0f, 1'000'000, 1000},
        {0.0f, 1000.0f, 1'000'000, 0},
        {-5.0f, 1000.0f, 1'000'000, 0},
        {60.0f, 0.0f, 1'000'000, 0},
        {0.06f, 1.0f, 1'000'000, 65535},  // a period past the word holds at its top
    };
    for (const Case& c : cases) {
        g_StepsPerUnit[2] = c.stepsPerUnit;
        EXPECT_EQ(HeldStepPeriod(c.tickClock, c.velocity, 2), c.period) << c.velocity << " " << c.stepsPerUnit;
    }
}

// While a job runs, the height axis is adjusted through fields in the block rather than by a
// submitted line. The divisor is the period from the previous test's first case, 1000, and the
// target stays valid only from the key's press to its release.
TEST_F(JogControlTest, TheHeightAxisAdjustsDuringAJobWhenTheOptionIsOn) {
    g_HeightAdjust.optionT = 1;
    g_HeightAdjust.velocity = 60.0f;
    g_StepsPerUnit[2] = 1000.0f;
    Store(block_->bytes, shm::TickClock, 1'000'000);
    Store(block_->bytes, shm::HeightAxis, 2);
    Store(block_->bytes, shm::QueueRunFlag, 1);
    Start(2, 1);
    EXPECT_TRUE(screen_.lines.empty());
    EXPECT_EQ(Load(block_->bytes, shm::HeightSpeedDivisor), 1000);
    EXPECT_EQ(Load(block_->bytes, shm::HeightTargetValid), 1);
    OnJogStop(screen_, JogWord(2, 1));
    EXPECT_EQ(Load(block_->bytes, shm::HeightTargetValid), 0);
}

}  // namespace
}  // namespace uicore
