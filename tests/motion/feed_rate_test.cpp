// Per-axis feeds: the axes one feed reaches through the groups, caps, rapid scale and
// locks, arcs, the capped and inverse-time feeds, and the feed display records. Four
// axes X, Y, Z, W at 1000 steps per unit; default groups: feed group XY, X+Y, Z+W.
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_state.h"
#include "motion/feed_rate.h"
#include "move_fixture.h"

namespace {

using movetest::kUnset;

constexpr int kRapid = motion::kFeedRapid;
constexpr int kFeed = motion::kFeedNormal;
constexpr int kArc = motion::kFeedArc;

class FeedTest : public movetest::MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        std::strcpy(g_AxisLetters, "XYZW");
        Store(Block(), shm::AxisCount, 4);
        g_StepsPerUnit[3] = 1000.0f;
        g_AxisVelocity[3] = 600.0f;
        g_RapidScale = 1.0f;
        ResetAxisGroups();
        for (const char* group : {"FXY", "XY", "ZW"}) SetAxisGroup(group);
        for (int axis = 0; axis < 4; ++axis) {
            g_StoredAxisRate[kRapid][axis] = 10'000;
            g_StoredAxisFeed[kRapid][axis] = 600.0f;
            g_StoredAxisRate[kFeed][axis] = 777;
            g_StoredAxisFeed[kFeed][axis] = 46.62f;
            g_AxisFeedRate[axis] = 777;
        }
        AllocDisplayQueue();
        ResetDisplayValues();
    }
    void TearDown() override {
        FreeDisplayQueue();
        MoveTest::TearDown();
    }

    static void ExpectRates(std::initializer_list<int> rates) {
        int axis = 0;
        for (int rate : rates) {
            EXPECT_EQ(g_AxisFeedRate[axis], rate) << "axis " << axis;
            ++axis;
        }
    }
};

TEST_F(FeedTest, FeedReachesTheGroupsAndIsCappedPerAxis) {
    g_AxisVelocity[1] = 80.0f;
    SetFeedRate("        ", 100.0f, kFeed);  // F100 alone: the feed group X, Y
    ExpectRates({1666, 1333, 777, 777});
    EXPECT_FLOAT_EQ(g_DisplaySpeed[0][kFeed], 100.0f);
    EXPECT_FLOAT_EQ(g_DisplaySpeed[1][kFeed], 80.0f);
    EXPECT_FLOAT_EQ(g_DisplaySpeed[2][kFeed], -1.0f);  // unchanged: nothing sent

    SetFeedRate("  1     ", 30.0f, kFeed);  // Z named: W is in its group
    ExpectRates({1666, 1333, 500, 500});  // X and Y keep their stored feed
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][3], 30.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][0], 100.0f);
}

TEST_F(FeedTest, RapidScaleAndLockedRapidRates) {
    g_RapidScale = 0.25f;
    SetFeedRate("1       ", 400.0f, kRapid);
    ExpectRates({1666, 1666, 10'000, 10'000});
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kRapid][0], 100.0f);

    g_RapidScale = 1.0f;
    g_AxisFeedLock[kRapid][0] = motion::kFeedLocked;
    g_StoredAxisRate[kRapid][0] = 9999;
    SetFeedRate("1       ", 10.0f, kRapid);  // G0 F10 with RAPID_LOCK
    ExpectRates({9999, 166, 10'000, 10'000});
    EXPECT_EQ(g_StoredAxisRate[kRapid][0], 9999);
}

TEST_F(FeedTest, RestoringStoredRatesTellsTheScreenOnlyOfChanges) {
    SetFeedRate("        ", 100.0f, kFeed);
    const int written = DisplayWritePosition();
    SetFeedRate("        ", -1.0f, kFeed);  // X, Y already at their stored rate
    EXPECT_EQ(DisplayWritePosition(), written);
    SetFeedRate("        ", -1.0f, kRapid);
    ExpectRates({10'000, 10'000, 10'000, 10'000});
    EXPECT_GT(DisplayWritePosition(), written);
    EXPECT_FLOAT_EQ(g_DisplaySpeed[0][kRapid], 600.0f);  // the stored rapid feed
}

TEST_F(FeedTest, ArcsRunAtTheFeedModeRates) {
    SetFeedRate("        ", -1.0f, kArc);  // no programmed feed
    ExpectRates({777, 777, 777, 777});
    const int written = DisplayWritePosition();
    SetFeedRate("        ", 0.0f, kArc);  // feed 0: X and Y store it, all run at feed rates
    ExpectRates({777, 777, 777, 777});
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kArc][0], 0.0f);
    EXPECT_EQ(DisplayWritePosition(), written);
    SetFeedRate("        ", 60.0f, kArc);  // with a feed: an ordinary feed move
    ExpectRates({1000, 1000, 777, 777});
    EXPECT_EQ(g_StoredAxisRate[kFeed][0], 1000);
}

TEST_F(FeedTest, CappedFeedLowersForTheAxesThatFollow) {
    struct Case {
        float velocityX, velocityY;
        int rateX, rateY;
    } cases[] = {{300, 400, 5000, 5000}, {400, 300, 6666, 5000}};
    for (const Case& c : cases) {
        g_AxisVelocity[0] = c.velocityX;
        g_AxisVelocity[1] = c.velocityY;
        std::fill(g_MoveTarget, g_MoveTarget + 8, kUnset);
        g_MoveTarget[0] = 1.0f;
        g_MoveTarget[1] = 2.0f;
        SetCappedFeed(500.0f);
        ExpectRates({c.rateX, c.rateY, 777, 777});
        EXPECT_EQ(g_StoredAxisRate[kFeed][0], 777);
    }
}

TEST_F(FeedTest, InverseTimeFeedFromEachAxisTravel) {
    struct Case {
        const char* name;
        char distance;
        float positionX, workX;
        float targetX, targetY;
        int rate;
    } cases[] = {
        {"absolute, 10 units in 1/2 minute", 'Z', 0, 0, 10, kUnset, 333},
        {"incremental", '[', 0, 0, -10, kUnset, 333},
        {"program coordinates", 'Z', 5, 2, 13, kUnset, 333},
        {"the group's last axis sets it", 'Z', 0, 0, 10, 5, 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_DistanceMode = c.distance;
        g_AxisPosition[0] = c.positionX;
        g_WorkOffset[0] = c.workX;
        float targets[8] = {c.targetX, c.targetY, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
        SetInverseTimeFeed("11      ", 2.0f, targets);
        EXPECT_EQ(g_AxisFeedRate[0], c.rate);
        EXPECT_EQ(g_AxisFeedRate[1], c.rate);
    }
    g_AxisFeedRate[0] = 1;
    float targets[8] = {10, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    SetInverseTimeFeed("1       ", 0.0f, targets);
    EXPECT_EQ(g_AxisFeedRate[0], 1);
}

TEST_F(FeedTest, GroupsOffPutEveryAxisAlone) {
    SetAxisGroup("OFF");
    EXPECT_STREQ(g_FeedGroup, "0");
    EXPECT_STREQ(g_AxisGroups[2], "2");
    SetFeedRate("        ", 60.0f, kFeed);
    ExpectRates({1000, 777, 777, 777});
}

}  // namespace

// With the laser on, rapids and feeds take one acceleration set: the rapid set while an
// image is engraved, else the feed set.
TEST_F(FeedTest, LaserChoosesOneAccelerationSet) {
    g_AxisRapidAccel[0] = 600.0f;  // 10,000 steps/s² at 1000 steps per unit
    g_AxisFeedAccel[0] = 120.0f;   // 2,000
    struct Case {
        int laserOn;
        int rasterActive;
        int mode;
        int accel;
    };
    for (const Case& c : {Case{0, 0, kRapid, 10'000}, Case{0, 0, kFeed, 2'000}, Case{1, 0, kRapid, 2'000},
                          Case{1, 1, kFeed, 10'000}, Case{1, 1, kRapid, 10'000}}) {
        g_LaserOn = c.laserOn;
        Store(Block(), shm::RasterActive, c.rasterActive);
        SetFeedRate("*       ", 100.0f, c.mode);
        EXPECT_EQ(g_AxisAccel[0], c.accel) << c.laserOn << c.rasterActive << c.mode;
    }
    g_LaserOn = 0;
    Store(Block(), shm::RasterActive, 0);
}
