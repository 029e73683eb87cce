// The settings file read while the process runs in a decimal-comma locale, as it does
// under the screen for an operator with such a language: its numbers keep their points.
#include <gtest/gtest.h>

#include "data/settings/settings_axes.h"
#include "motion/soft_limits.h"
#include "platform/comma_locale.h"
#include "settings_fixture.h"

namespace {

class CommaSettingsTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (!comma_.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma_.Why();
    }

    testing_support::CommaLocale comma_;
};

TEST_F(CommaSettingsTest, LetterListsKeepTheirDecimals) {
    struct Case {
        const char* file;
        const float* value;
        float expected;
    };
    // The axis keys after it apply to axis X.
    constexpr const char* kAxis = "AXISSPEC=P0 R1000 A100\n";
    const Case cases[] = {
        {"LOLIM=X1.5 Y-2.25\n", &g_SoftLimitLow[0], 1.5f},
        {"LOLIM=X1.5 Y-2.25\n", &g_SoftLimitLow[1], -2.25f},
        {"HIBOUND=Z.75\n", &g_BoundaryHigh[2], 0.75f},
        {"AXISVEL=R300.5 F100.25 C60\n", &g_AxisVelocity[0], 300.5f},
        {"AXISVEL=R300.5 F100.25 C60\n", &g_AxisDefaultFeed[0], 100.25f},
        {"AXISMODE=A0.5 S0.7\n", &g_CornerFactor[0], 0.7f},
        {"AXISBRAKE=C5 D0.5\n", &g_AxisBrakeDelay[0], 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StartWithBlock(false);
        EXPECT_TRUE(Read(std::string(kAxis) + c.file).empty());
        EXPECT_FLOAT_EQ(*c.value, c.expected);
    }
}

}  // namespace
