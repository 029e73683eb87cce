// The pendant display's texts and when a refresh sends one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/units.h"
#include "files/settings_file/ini_finish_devices.h"
#include "devices/pendant_display_text.h"
#include "pendant_view_fixture.h"

namespace pendanttest {
namespace {

// Builds one known machine state and checks the pendant texts made from it. The axis map gives the
// slots, the slots pick values from the inputs, and the values are formatted for one of the two
// libraries; PendantShown then decides whether anything differs from what was last shown. The map
// must be rebuilt after the axis letters or the axis count change and before the slots are taken.
PendantDisplayInputs AcceptanceState() {
    PendantDisplayInputs in;
    in.position[0] = 11.5f;
    in.workOffset[0] = 10.0f;
    in.position[1] = 9.75f;
    in.workOffset[1] = 8.0f;
    in.localOffset[1] = 2.0f;
    in.position[2] = -5.0f;
    in.workOffset[2] = -5.0f;
    in.feedPercent = 100;
    in.spindleRpm = 12000;
    in.jogMode = 7;
    in.unit = app::kUnitMillimetre;
    return in;
}

TEST_F(PendantTest, FirstLibraryTextShowsFourSlots) {
    const PendantSlots slots = PendantSlotsFromSettings(1);
    // Four slots but three mapped axes: the fourth slot shows 0.000 in both groups of the text.
    EXPECT_EQ(slots.count, 4);
    EXPECT_EQ(slots.mapped, 3);
    PendantDisplayInputs in = AcceptanceState();
    // The first group is position less work and local offset, so Y is 9.75 - 8 - 2 = -0.250; the
    // second group is the bare position.
    EXPECT_EQ(PendantTextType1(PendantSlotValuesOf(slots, in), in, 0.1f),
              "1.500:-0.250:0.000:0.000:11.500:9.750:-5.000:0.000:100:12000:100:12000:0.10:  mm");
    in.unit = app::kUnitCentimetre;
    // Centimetres also carry the label mm, padded to the four characters of "inch".
    EXPECT_THAT(PendantTextType1(PendantSlotValuesOf(slots, in), in, 10.0f),
                ::testing::EndsWith(":100:12000:100:12000:10.00:  mm"));
    in.unit = app::kUnitInch;
    EXPECT_THAT(PendantTextType1(PendantSlotValuesOf(slots, in), in, 0.0f),
                ::testing::EndsWith(":100:12000:100:12000:0.00:inch"));
}

TEST_F(PendantTest, AxisLettersPlaceAxesInTheirSlots) {
    // The blank holds the second place, so Z stays in the third slot instead of moving up.
    std::strcpy(g_PendantAxisLetters, "X Z");
    BuildPendantAxisMap();
    const PendantSlots slots = PendantSlotsFromSettings(1);
    EXPECT_EQ(slots.axis[0], 0);
    EXPECT_EQ(slots.axis[1], -1);
    EXPECT_EQ(slots.axis[2], 2);
    const PendantDisplayInputs in = AcceptanceState();
    // Four fields of six characters, "1.500:" and so on, make 24. The empty slot shows 0.000, not
    // Y's -0.250.
    EXPECT_EQ(PendantTextType1(PendantSlotValuesOf(slots, in), in, 0.1f).substr(0, 24), "1.500:0.000:0.000:0.000:");
}

TEST_F(PendantTest, SecondLibraryTextHasHeadAndThreeLines) {
    g_PendantAxisCount = 5;
    BuildPendantAxisMap();
    const PendantSlots slots = PendantSlotsFromSettings(2);
    const PendantDisplayInputs in = AcceptanceState();
    const PendantSlotValues values = PendantSlotValuesOf(slots, in);
    const std::string jog = PendantTextType2(slots, values, in, 1, 0);
    // A head of 11 characters and three lines of 16 make 59.
    EXPECT_EQ(jog.size(), 59u);
    EXPECT_EQ(jog, "Fast     MM X:     +1.500   Y:     -0.250   Z:     +0.000  ");
    EXPECT_EQ(PendantTextType2(slots, values, in, 3, 0), " Feed Ovr.                     Feed:100%                   ");
    // 43 is the head and the first two lines, the second of which carries the speed.
    EXPECT_EQ(PendantTextType2(slots, values, in, 4, 0).substr(0, 43), " Spin Speed                     RPM:12000  ");
}

TEST_F(PendantTest, RefreshSendsFirstAndThenOnlyOnChange) {
    const PendantSlots slots = PendantSlotsFromSettings(1);
    PendantDisplayInputs in = AcceptanceState();
    PendantShown shown;
    EXPECT_TRUE(shown.Changed(slots, in, 0.1f, 0, 0));
    // Changed also keeps what it was given, so the same inputs are news only once.
    EXPECT_FALSE(shown.Changed(slots, in, 0.1f, 0, 0));
    in.position[7] = 3.0f;
    EXPECT_FALSE(shown.Changed(slots, in, 0.1f, 0, 0)) << "an axis in no slot";
    in.localOffset[2] = 1.0f;
    // A local offset counts because it moves the shown Z from 0 to -1.
    EXPECT_TRUE(shown.Changed(slots, in, 0.1f, 0, 0));
    EXPECT_TRUE(shown.Changed(slots, in, 1.0f, 0, 0));
    // The last argument alone is enough for a new text.
    EXPECT_TRUE(shown.Changed(slots, in, 1.0f, 0, 2));
}

}  // namespace
}  // namespace pendanttest
