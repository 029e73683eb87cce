// The vector laser mode: the plug-in told only when the mode changes, and the axes' rapid
// and feed rates held to the laser's velocity limits while it is on.
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "files/user_data/state.h"
#include "card_link_fixture.h"
#include "motion/feed_rate.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

// Two axes with different scales and limits are set up on a demo link, so the expected rates can
// be worked out by hand. SetVectorLaserMode then has to send a message and rewrite the stored
// rates when the mode changes, and do neither when it stays the same. Messages from the set-up are
// dropped before each test body.
class VectorLaserTest : public CardLinkTest {
protected:
    void SetUp() override {
        CardLinkTest::SetUp();
        ResetAppState();
        BringUpToBuffers(true);
        Store(g_SharedMemory, shm::AxisCount, 2);
        g_RapidScale = 1.0f;
        SetAxisGroup("OFF");
        const float stepsPerUnit[] = {1000.0f, 2000.0f};
        const float velocity[] = {600.0f, 300.0f};
        const float laserVelocity[] = {120.0f, 90.0f};
        const float feed[] = {200.0f, 50.0f};
        for (int axis = 0; axis < 2; ++axis) {
            g_StepsPerUnit[axis] = stepsPerUnit[axis];
            g_AxisVelocity[axis] = velocity[axis];
            g_AxisLaserVelocity[axis] = laserVelocity[axis];
            g_StoredAxisFeed[motion::kFeedNormal][axis] = feed[axis];
        }
        TakeMessages();
    }
    void TearDown() override {
        ResetAppState();
        CardLinkTest::TearDown();
    }
    static std::vector<int32_t> RapidRates() {
        return {g_StoredAxisRate[motion::kFeedRapid][0], g_StoredAxisRate[motion::kFeedRapid][1]};
    }
};

TEST_F(VectorLaserTest, OnHoldsTheRatesToTheLaserAndOffPutsTheRapidsBack) {
    // Makes the link forget the mode it last sent, so that setting 0 counts as a change and goes
    // out.
    g_DriverLink.ForgetVectorLaserMode();
    g_DriverLink.SetVectorLaserMode(0);
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpVectorLaserOff});
    // Steps per unit times velocity, divided by 60: 1000 * 600 / 60 and 2000 * 300 / 60 both give
    // 10000.
    EXPECT_EQ(RapidRates(), (std::vector<int32_t>{10000, 10000}));

    g_DriverLink.SetVectorLaserMode(1);
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpVectorLaserOn});
    // The laser limits give 1000 * 120 / 60 = 2000 and 2000 * 90 / 60 = 3000.
    EXPECT_EQ(RapidRates(), (std::vector<int32_t>{2000, 3000}));
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 120.0f) << "lowered to the laser's";
    EXPECT_EQ(g_StoredAxisRate[motion::kFeedNormal][0], 2000);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][1], 50.0f) << "already below it";

    g_DriverLink.SetVectorLaserMode(0);
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpVectorLaserOff});
    EXPECT_EQ(RapidRates(), (std::vector<int32_t>{10000, 10000}));
}

TEST_F(VectorLaserTest, TheSameModeTwiceSendsNothingTheSecondTime) {
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        g_DriverLink.SetVectorLaserMode(on);
        TakeMessages();
        // 7 is a marker that no rate calculation here gives; if the repeated call set the rates
        // again, it would be overwritten. The call still returns 1.
        g_StoredAxisRate[motion::kFeedRapid][0] = 7;
        EXPECT_EQ(g_DriverLink.SetVectorLaserMode(on), 1);
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(g_StoredAxisRate[motion::kFeedRapid][0], 7) << "no rate set again";
    }
}

}  // namespace
}  // namespace cardlinktest
