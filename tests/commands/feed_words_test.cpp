// The feed word and the spindle word run through whole lines.
#include "data/settings/settings_outputs.h"
#include "gcode_fixture.h"

namespace interptest {
namespace {

using FeedWordTest = GcodeTest;

TEST_F(FeedWordTest, FeedAloneSetsTheDefaultFeedGroup) {
    ASSERT_EQ(RunLine("F200"), 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 200.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][1], 200.0f);
    EXPECT_EQ(g_StoredAxisFeed[motion::kFeedNormal][2], 0.0f);
    EXPECT_EQ(g_MotionWriteIndex, 1);  // no motion
}

TEST_F(FeedWordTest, AxisLettersAfterTheFeedNameItsAxes) {
    ASSERT_EQ(RunLine("F100 Z"), 0);
    EXPECT_EQ(std::string(g_FeedAxisMask, sizeof g_FeedAxisMask), "  1     ");
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][2], 100.0f);
    EXPECT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 0.0f);
}

TEST_F(FeedWordTest, FeedIsCappedAtTheAxisVelocityAndZeroMeansNone) {
    ASSERT_EQ(RunLine("F9000"), 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 600.0f);
    ASSERT_EQ(RunLine("F0"), 0);
    ASSERT_EQ(RunLine("F"), 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 600.0f);
}

TEST_F(FeedWordTest, FeedBeforeTheMotionCommandIsTwoCommands) {
    EXPECT_EQ(RunLine("F100 G1 X1"), interp::kErrorMultipleCommands);
    EXPECT_EQ(g_MotionWriteIndex, 1);
}

class SpindleWordTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        g_SpindleMaxSpeed = 18000.0f;
        g_SpindleSpeed = 500;
        g_ToolSpeedLimit = 0;
        g_SpindleOutputType = 0;
    }
    void TearDown() override {
        g_PreviewMode.store(0);
        GcodeTest::TearDown();
    }
};

struct SpeedCase {
    const char* line;
    int toolLimit;
    int speed;
};

TEST_F(SpindleWordTest, SpeedIsClampedToTheTopSpeedAndTheToolLimit) {
    g_PreviewMode.store(3);
    const SpeedCase cases[] = {
        {"S12000", 0, 12000}, {"S-5000", 0, 0}, {"S99999", 0, 18000},
        {"S99999", 12000, 12000}, {"S1500.7", 0, 1500},
    };
    for (const SpeedCase& c : cases) {
        g_ToolSpeedLimit = c.toolLimit;
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        EXPECT_EQ(g_SpindleSpeed, c.speed) << c.line;
        EXPECT_EQ(DeferredState(), 0) << c.line;  // a preview does not wait
    }
    EXPECT_EQ(RunLine("S"), interp::kErrorSyntax);
}

// Speeds past the int range have no int value, so they are clamped first: they must land
// on the same bounds as large speeds within it, not wrap round to 0 or a small speed.
TEST_F(SpindleWordTest, SpeedPastTheIntRangeIsClampedLikeAnyLargeSpeed) {
    g_PreviewMode.store(3);
    const SpeedCase cases[] = {
        {"S2147483648", 0, 18000},           {"S4294971296", 0, 18000},
        {"S99999999999999999999", 0, 18000}, {"S4294971296", 12000, 12000},
        {"S-2147483649", 0, 0},              {"S-99999999999999999999", 0, 0},
    };
    for (const SpeedCase& c : cases) {
        g_ToolSpeedLimit = c.toolLimit;
        g_SpindleSpeed = 500;
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        EXPECT_EQ(g_SpindleSpeed, c.speed) << c.line;
    }
}

TEST_F(SpindleWordTest, SpeedWaitsForTheMachineThenChanges) {
    ASSERT_EQ(RunLine("G1 X1 F100 S1000"), 0);
    EXPECT_NE(DeferredState(), 0);
    EXPECT_EQ(DeferredText(), "s$S1000");
    EXPECT_EQ(g_SpindleSpeed, 500);
    // The job runner runs the stored text once the machine is there.
    Store(g_SharedMemory, shm::DeferredState, 0);
    ASSERT_EQ(RunLine("S$S1000"), 0);
    EXPECT_EQ(g_SpindleSpeed, 1000);
    EXPECT_EQ(DeferredState(), 0);
}

TEST_F(SpindleWordTest, ConfiguredOutputsNotBuiltYetRefuseTheLine) {
    g_SpindleOutputType = 3;
    EXPECT_EQ(RunLine("S$S1000"), 0) << "no frequency output configured: nothing to drive";
    Store(g_SharedMemory, shm::FreqOutputEnabled, 1);
    EXPECT_EQ(RunLine("S$S1000"), interp::kErrorNotImplemented);
    Store(g_SharedMemory, shm::FreqOutputEnabled, 0);
    g_SpindleOutputType = 9;  // no such output: the speed is only shown
    EXPECT_EQ(RunLine("S$S1000"), 0);
    EXPECT_EQ(g_SpindleSpeed, 1000);
}

}  // namespace
}  // namespace interptest
