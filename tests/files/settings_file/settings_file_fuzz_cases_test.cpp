// Settings files the fuzzer found, read whole through the settings reader over the
// start-up defaults, each with the value its reading must leave.
#include <climits>
#include <string>

#include "data/settings/settings_laser.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

std::string FuzzCase(const char* name) {
    return testing_support::ReadAll(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/fuzz_settings/" + name);
}

// Two LASERSCAN= lines whose X offsets add up past the int range: the sum stays at
// INT_MAX instead of wrapping.
TEST_F(SettingsTest, LaserScanOffsetsSummedPastTheIntRangeStayAtItsBound) {
    const std::string file = FuzzCase("laserscan_offset_sum.ini");
    ASSERT_FALSE(file.empty());
    Read(file);
    EXPECT_EQ(g_LaserScanSettings.x, INT_MAX);
}

// An axis of 8,888,888,200 steps per unit made the knife axis: its steps per turn stay
// at the card word's bound.
TEST_F(SettingsTest, KnifeAxisWithStepsPerTurnPastTheCardWordHoldsItsBound) {
    const std::string file = FuzzCase("knife_steps_per_turn.ini");
    ASSERT_FALSE(file.empty());
    Read(file);
    EXPECT_EQ(Load(Block(), shm::KnifeStepsPerTurn), INT32_MAX);
}

}  // namespace
