// Axis enable and jog commands in jobs: L300 and L301, the menu commands of L309 posted
// once the machine has stopped, and the jog moves L310 and L311.
#include <cmath>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/job_mode.h"
#include "machine/jog_commands.h"
#include "machine_job_fixture.h"
#include "motion/arc_test_settings.h"
#include "motion/feed_rate.h"

namespace runnertest {
namespace {

// Records, with each menu command, how far the engine had moved X when it came.
class MovePostRecorder final : public platform::ViewPost {
public:
    struct Post {
        intptr_t command;
        std::int32_t engineStepsX;
        bool operator==(const Post&) const = default;
    };
    bool Post(uint32_t message, intptr_t wParam, intptr_t) override {
        if (message == platform::kCommandMessage) posts.push_back({wParam, Load(g_SharedMemory, shm::AxisPosition, 0)});
        return true;
    }
    std::vector<struct Post> posts;
};

class JogCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        platform::SetViewPost(&recorder_);
    }

    // The stored rapid and feed rates of X: 120 and 30 units per minute.
    static void StoreRatesOfX() {
        SetFeedRate("1       ", 120.0f, motion::kFeedRapid);
        SetFeedRate("1       ", 30.0f, motion::kFeedNormal);
    }

    MovePostRecorder recorder_;
};

TEST_F(JogCommandsTest, SwitchedOffAxisStaysWhileTheOthersMoveUntilSwitchedOn) {
    ASSERT_EQ(RunLines("L300 Z\nG1 X1 Z1 F600\n"), 0);
    EXPECT_EQ(EngineSteps(0), 1000);
    EXPECT_EQ(EngineSteps(2), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPresent, 2), 0);
    ASSERT_EQ(RunLines("L301 Z\nG1 X2 Z1 F600\n"), 0);
    EXPECT_EQ(EngineSteps(0), 2000);
    EXPECT_EQ(EngineSteps(2), 1000);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPresent, 2), 1);
}

TEST_F(JogCommandsTest, L309PostsTheMenuCommandOfItsChoiceOnceTheMachineStopped) {
    const struct {
        const char* line;
        int error;
        std::vector<intptr_t> commands;
    } cases[] = {
        {"L309 T1", 0, {32782}},   {"L309 T0 J2", 0, {32781}}, {"L309 J2", 0, {32786}},
        {"L309 J4", 0, {32788}},   {"L309 T2.9", 0, {32783}},  {"L309 T3", 33, {}},
        {"L309 J5", 33, {}},       {"L309 T-1 J1", 33, {}},    {"L309", 23, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        recorder_.posts.clear();
        StandAt(0, 0.0f);
        EXPECT_EQ(RunLines(std::string("G1 X1 F600\n") + c.line + "\n"), c.error);
        std::vector<struct MovePostRecorder::Post> expected;
        for (const intptr_t command : c.commands) expected.push_back({command, 1000});
        EXPECT_EQ(recorder_.posts, expected);
    }
}

TEST_F(JogCommandsTest, ContinuousJogMovesTogetherAtTheSmallerJogSpeedOfItsMode) {
    for (int axis = 0; axis < 2; ++axis) {
        g_AxisSpeedLow[axis] = 12.0f / static_cast<float>(axis + 1);
        g_AxisSpeedMedium[axis] = 60.0f / static_cast<float>(axis + 1);
        g_AxisAccelScale[axis] = 2.0f;
    }
    const struct {
        int jogMode;
        double unitsPerMinute;  // the smaller of X's and Y's speeds of the mode
    } cases[] = {{6, 30.0}, {5, 6.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jogMode);
        StandAt(0, 0.0f);
        StandAt(1, 0.0f);
        g_JogMode = c.jogMode;
        g_LaserOn = 1;
        g_KnifeSwivelMode = 2;
        ASSERT_EQ(RunLines("L90 L310 X1 Y0.5\n"), 0);
        EXPECT_EQ(EngineSteps(0), 1000);
        EXPECT_EQ(EngineSteps(1), 500);
        // Along the path at that speed: X carries 1 / sqrt(1.25) of it, Y half of X.
        const double rateX = c.unitsPerMinute / 60.0 * 1000.0 / std::sqrt(1.25);
        EXPECT_NEAR(PeakStepRate(0), rateX, rateX * 0.02);
        EXPECT_NEAR(PeakStepRate(1), rateX / 2.0, rateX * 0.01);
        EXPECT_EQ(g_LaserOn, 1);
        EXPECT_EQ(g_KnifeSwivelMode, 2);
        // The jog's rapid factor lasted for the move only.
        EXPECT_FLOAT_EQ(g_AxisRapidAccel[0], Accel(0));
        g_LaserOn = 0;
        g_KnifeSwivelMode = 0;
        g_JogMode = 0;
    }
}

TEST_F(JogCommandsTest, StepJogMovesByItsStepAtRapidOrFeedAsRapidJogSays) {
    const struct {
        int rapidJog;
        const char* sameRate;  // the move at the stored rate the jog must take
    } cases[] = {{1, "G0 X1.1\n"}, {0, "G1 X1.1\n"}};
    double peaks[2] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rapidJog);
        StoreRatesOfX();
        StandAt(0, 1.0f);
        ASSERT_EQ(RunLines(c.sameRate), 0);
        const double peak = PeakStepRate(0);
        StandAt(0, 1.0f);
        g_RapidJogOption = c.rapidJog;
        g_LaserOn = 1;
        ASSERT_EQ(RunLines("G90\nL91 L311 X0.1\n"), 0);
        EXPECT_EQ(EngineSteps(0), 1100);
        EXPECT_NEAR(PeakStepRate(0), peak, peak * 0.02);
        peaks[c.rapidJog] = peak;
        EXPECT_EQ(g_LaserOn, 1);
        EXPECT_EQ(g_DistanceMode, app::kDistanceAbsolute);
        g_LaserOn = 0;
    }
    // The two stored rates are told apart: rapid 120 units per minute, feed 30.
    EXPECT_GT(peaks[1], 1.5 * peaks[0]);
}

TEST_F(JogCommandsTest, MovesOfMachineCommandsStayStraightAfterAModalArc) {
    arctest::SetArcDefaults();
    g_ArcModal = 1;
    g_JogMode = 6;
    g_AxisSpeedMedium[0] = g_AxisSpeedMedium[1] = 60.0f;
    g_PointTableP[1] = {{3.0f, 1.0f, 0.0f}};
    const struct {
        const char* line;
        std::array<std::int32_t, 2> end;  // X, Y steps
    } cases[] = {{"L91 L311 X0.1", {1100, 1000}}, {"L90 L310 X2", {2000, 1000}}, {"L4 X Y N1", {3000, 1000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StandAt(0, 0.0f);
        StandAt(1, 0.0f);
        // The arc ends at X 1, Y 1 and leaves G2 the modal code.
        ASSERT_EQ(RunLines(std::string("G2 X1 Y1 I1 J0 F600\n") + c.line + "\n"), 0);
        EXPECT_EQ((std::array<std::int32_t, 2>{EngineSteps(0), EngineSteps(1)}), c.end);
        const auto directions = MoveDirections();
        ASSERT_FALSE(directions.empty());
        EXPECT_EQ(directions.back()[1], c.end[1] == 1000 ? 0 : 1);
    }
}

TEST_F(JogCommandsTest, JogWithNoAxisNamedDoesNothing) {
    ASSERT_EQ(RunLines("L310\nL311\n"), 0);
    EXPECT_TRUE(Moves().empty());
}

}  // namespace
}  // namespace runnertest
