// The feeds the settings set: which axes one feed reaches through the axis groups, the
// cap at each axis's velocity, rapid scale, locked rates and per-revolution axes.
#include <gtest/gtest.h>

#include "data/settings/settings_axes.h"
#include "motion/feed_rate.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

constexpr int kFeed = motion::kFeedNormal;
constexpr int kRapid = motion::kFeedRapid;

TEST_F(SettingsTest, FeedReachesTheNamedAxisGroup) {
    SetFeedRate("  1     ", 30.0f, kFeed);  // Z, grouped with W
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][2], 30.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][3], 30.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][4], 50.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][0], 100.0f);
    SetFeedRate("        ", 20.0f, kFeed);  // no axis named: the feed group X and Y
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][0], 20.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][1], 20.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][2], 30.0f);
    SetFeedRate("*       ", 10.0f, kFeed);  // X alone
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][0], 10.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][1], 20.0f);
}

TEST_F(SettingsTest, FeedIsCappedAndScaled) {
    g_AxisVelocity[0] = 300.0f;
    SetFeedRate("1       ", 500.0f, kFeed);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kFeed][0], 300.0f);
    EXPECT_EQ(g_AxisFeedRate[0], 3772);  // 754.53 x 300 / 60, whole steps
    g_RapidScale = 0.25f;
    SetFeedRate("1       ", 200.0f, kRapid);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kRapid][0], 50.0f);
}

TEST_F(SettingsTest, LockedRateIsKeptAndNegativeFeedRestores) {
    g_AxisFeedLock[kRapid][0] = motion::kFeedLocked;
    SetFeedRate("1       ", 10.0f, kRapid);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kRapid][0], 200.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[kRapid][1], 10.0f);
    EXPECT_EQ(g_AxisFeedRate[0], g_StoredAxisRate[kRapid][0]);
    SetFeedRate("        ", -1.0f, kFeed);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        EXPECT_EQ(g_AxisFeedRate[axis], g_StoredAxisRate[kFeed][axis]) << axis;
    }
}

TEST_F(SettingsTest, PerRevolutionAxisRateIs360TimesAsHigh) {
    g_AxisUnitMode[5] = app::kUnitModePerRevolution;
    g_StepsPerUnit[4] = g_StepsPerUnit[5] = 6.0f;
    SetFeedRate("    11  ", 60.0f, kFeed);
    EXPECT_EQ(g_AxisFeedRate[4], 6);
    EXPECT_EQ(g_AxisFeedRate[5], 2160);
}

}  // namespace
