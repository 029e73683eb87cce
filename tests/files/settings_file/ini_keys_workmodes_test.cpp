// Work mode, tool changer, tool sensing, knife, saw and bevel head keys.
#include <vector>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_tools.h"
#include "ini_keys_fixture.h"

namespace {

// Each test feeds settings lines to Run and then checks two things: whether the line was accepted,
// and what it left in the global settings. The two are separate, because a refused line can still
// store part of its values. Lines run in one test act on the same globals, so later checks build
// on earlier lines; the table-driven tests call StartClean before each case instead. An absent
// value is marked by 1e8, which a float holds exactly, so it can be compared with EXPECT_EQ.
constexpr float kUnset = 1e8f;

// Work modes start as the defaults leave them: every offset unset.
void UnsetWorkModeOffsets() {
    // Both loops bind by reference, so the writes reach g_WorkModes itself. Kinds, angles and the
    // other members keep what they had.
    for (WorkModeSettings& mode : g_WorkModes) {
        for (float& offset : mode.offset) offset = kUnset;
    }
}

TEST_F(IniKeysTest, WorkModeOffsetsAreNegatedAndAbsentAxesUnset) {
    ASSERT_TRUE(Run("G54=X1.5 Y-2"));
    const WorkModeSettings& mode = g_WorkModes[0];
    EXPECT_FLOAT_EQ(mode.offset[0], -1.5f);
    EXPECT_FLOAT_EQ(mode.offset[1], 2.0f);
    // An axis left out of the line must read as unset and not as zero, because zero is an offset a
    // line can really give, as X0 does.
    for (int slot = 2; slot < app::kMaxAxes; ++slot) {
        EXPECT_EQ(mode.offset[slot], kUnset) << slot;
    }
}

TEST_F(IniKeysTest, WorkModeLettersFollowTheAxisWords) {
    ASSERT_TRUE(Run("G55=X0 O90 T3"));
    // O is written in degrees and stored in radians: 90 * pi / 180 = 1.5707964.
    EXPECT_FLOAT_EQ(g_WorkModes[1].o, 1.5707964f);
    EXPECT_EQ(g_WorkModes[1].kind, 3);
    // Negating X0 may give minus zero, which still compares equal to 0.0f.
    EXPECT_EQ(g_WorkModes[1].offset[0], 0.0f);
    // A is an axis letter (slot 6) among the axis words; R ends them.
    ASSERT_TRUE(Run("G56=A5 R2 H3 B7"));
    EXPECT_FLOAT_EQ(g_WorkModes[2].offset[6], -5.0f);
    // Unlike the axis words, R, H and B keep the sign they were written with.
    EXPECT_FLOAT_EQ(g_WorkModes[2].r, 2.0f);
    EXPECT_FLOAT_EQ(g_WorkModes[2].h, 3.0f);
    EXPECT_EQ(g_WorkModes[2].b, 7);
    EXPECT_EQ(g_WorkModes[2].offset[7], kUnset);  // B after R is the mode's B
}

TEST_F(IniKeysTest, WorkModeKindsRefusedAreStillStored) {
    struct Case {
        const char* line;
        int mode;
        int kind;
        bool accepted;
    };
    // The key picks the mode, from G54 for index 0 to G60 for index 6. Which kinds are accepted
    // depends on the mode: T7 passes on mode 0 but is refused on mode 6.
    const std::vector<Case> cases = {
        {"G54=T0", 0, 0, true},  {"G54=T1", 0, 1, false}, {"G56=T2", 2, 2, true},
        {"G57=T4", 3, 4, false}, {"G54=T7", 0, 7, true},  {"G59=T8", 5, 8, false},
        {"G60=T6", 6, 6, true},  {"G60=T7", 6, 7, false},
    };
    for (const Case& c : cases) {
        // Several cases use mode 0, so a kind stored by one must not pass for the result of the
        // next.
        StartClean();
        EXPECT_EQ(Run(c.line), c.accepted) << c.line;
        EXPECT_EQ(g_WorkModes[c.mode].kind, c.kind) << c.line;
    }
}

TEST_F(IniKeysTest, SecondToolChangerNeedsTheFirst) {
    // The line is refused because no first changer has been read yet, but its values, the count
    // and the present flag are stored all the same.
    EXPECT_FALSE(Run("ATC2=H1.5 A3.9 M1"));
    EXPECT_EQ(g_ToolChangerCount, 2);
    EXPECT_EQ(g_ToolChanger2Present, 1);
    EXPECT_FLOAT_EQ(g_ToolChangers[1].h, 1.5f);
    // A3.9 is cut to 3, not rounded to 4.
    EXPECT_EQ(g_ToolChangers[1].axis, 3);
    EXPECT_EQ(g_ToolChangers[1].m, 1);
    // The first changer read afterwards does not take the count back to one.
    EXPECT_TRUE(Run("ATC1=Z-0.25 O10"));
    EXPECT_EQ(g_ToolChangerCount, 2);
    EXPECT_EQ(g_ToolChanger1Present, 1);
    EXPECT_FLOAT_EQ(g_ToolChangers[0].z, -0.25f);
    EXPECT_FLOAT_EQ(g_ToolChangers[0].o, 10.0f);
    // With the first changer present the same key is accepted, and -1 is a permitted axis here,
    // unlike a number past the last slot.
    EXPECT_TRUE(Run("ATC2=A-1"));
    EXPECT_EQ(g_ToolChangers[1].axis, -1);
}

TEST_F(IniKeysTest, ToolChangerAxisOutsideTheSlotsIsRefused) {
    // A preset of 2 shows that the refused A8 leaves the old axis in place. The H2 behind it is
    // still read, and the changer still counts.
    g_ToolChangers[0].axis = 2;
    EXPECT_FALSE(Run("ATC1=A8 H2"));
    EXPECT_EQ(g_ToolChangers[0].axis, 2);
    EXPECT_FLOAT_EQ(g_ToolChangers[0].h, 2.0f);
    EXPECT_EQ(g_ToolChangerCount, 1);
}

TEST_F(IniKeysTest, ToolSensingCopiesTheUnsetValueToo) {
    ASSERT_TRUE(Run("G37=X1 J-2 F15"));
    EXPECT_FLOAT_EQ(g_ToolSenseSettings.x, 1.0f);
    // I, Y and D are missing from the line and must read as unset, so that a missing word can be
    // told from one given as zero.
    EXPECT_EQ(g_ToolSenseSettings.i, kUnset);
    EXPECT_EQ(g_ToolSenseSettings.y, kUnset);
    EXPECT_FLOAT_EQ(g_ToolSenseSettings.j, -2.0f);
    EXPECT_EQ(g_ToolSenseSettings.d, kUnset);
    EXPECT_FLOAT_EQ(g_ToolSenseSettings.f, 15.0f);
}

TEST_F(IniKeysTest, KnifeModeWithCAlwaysCutsAtZeroHeights) {
    ASSERT_TRUE(Run("KNIFEMODE=C1 Z0.5 P0.2 N3 V2 T1 S4 U5"));
    const KnifeSettings& knife = g_KnifeSettings;
    EXPECT_EQ(knife.configured, 1);
    EXPECT_EQ(g_HeightAdjust.enable, 1);
    EXPECT_EQ(knife.c, 1);
    // C1 overrides the Z0.5 and P0.2 of the same line.
    EXPECT_EQ(knife.z, 0.0f);
    EXPECT_EQ(knife.p, 0.0f);
    EXPECT_EQ(knife.n, 3);
    EXPECT_EQ(knife.v, 2);
    EXPECT_EQ(knife.s, 4);
    EXPECT_EQ(knife.u, 5);
    // The C1 of the earlier line does not carry over: without C on this line, both heights are
    // stored as written.
    ASSERT_TRUE(Run("KNIFEMODE=Z0.5 P0.2"));
    EXPECT_FLOAT_EQ(knife.z, 0.5f);
    EXPECT_FLOAT_EQ(knife.p, 0.2f);
}

TEST_F(IniKeysTest, NegativeKnifeAxisIsRefusedAndKept) {
    // Starting from 4 makes a kept axis visible. Refusing N does not stop the line: D is stored
    // and the knife counts as configured.
    g_KnifeSettings.n = 4;
    EXPECT_FALSE(Run("KNIFEMODE=N-1 D0.3"));
    EXPECT_EQ(g_KnifeSettings.n, 4);
    EXPECT_FLOAT_EQ(g_KnifeSettings.d, 0.3f);
    EXPECT_EQ(g_KnifeSettings.configured, 1);
}

TEST_F(IniKeysTest, KnifeAngleStoresTheBladeGeometry) {
    ASSERT_TRUE(Run("KNIFEANGLE=A45 X0.1 Y-0.2 M2 S1.9"));
    EXPECT_FLOAT_EQ(g_KnifeGeometry.a, 45.0f);
    EXPECT_FLOAT_EQ(g_KnifeGeometry.x, 0.1f);
    EXPECT_FLOAT_EQ(g_KnifeGeometry.y, -0.2f);
    EXPECT_EQ(g_KnifeGeometry.m, 2);
    // S1.9 loses its fraction and becomes 1. The angle A above stays in degrees, unlike the O of a
    // work mode.
    EXPECT_EQ(g_KnifeGeometry.s, 1);
}

TEST_F(IniKeysTest, SawModeSetsUpTheSecondWorkMode) {
    UnsetWorkModeOffsets();
    g_SawSafeHeight = 0.1f;
    ASSERT_TRUE(Run("SAWMODE=T1 A4 R2 O90"));
    EXPECT_EQ(g_SawMode, 1);
    // The kind becomes 2 although the line says T1, so T is not copied into the work mode.
    EXPECT_EQ(g_WorkModes[1].kind, 2);
    EXPECT_EQ(g_WorkModes[1].a, 4);
    EXPECT_EQ(g_AxisKinds[4], 4);
    // The first two slots become zero in both modes, while the third stays unset.
    for (int mode : {0, 1}) {
        EXPECT_EQ(g_WorkModes[mode].offset[0], 0.0f) << mode;
        EXPECT_EQ(g_WorkModes[mode].offset[1], 0.0f) << mode;
        EXPECT_EQ(g_WorkModes[mode].offset[2], kUnset) << mode;
    }
    EXPECT_FLOAT_EQ(g_WorkModes[1].r, 2.0f);
    EXPECT_FLOAT_EQ(g_WorkModes[1].o, 1.5707964f);
    EXPECT_FLOAT_EQ(g_SawSafeHeight, 0.1f);  // Z not given keeps the height
}

TEST_F(IniKeysTest, SawModeKeepsASetFirstWorkMode) {
    UnsetWorkModeOffsets();
    g_WorkModes[0].offset[0] = -3.0f;
    ASSERT_TRUE(Run("SAWMODE=T1 A3 Z0.75"));
    // One set offset is enough to leave the whole first mode alone: slot 1 stays unset instead of
    // becoming zero.
    EXPECT_EQ(g_WorkModes[0].offset[0], -3.0f);
    EXPECT_EQ(g_WorkModes[0].offset[1], kUnset);
    EXPECT_FLOAT_EQ(g_SawSafeHeight, 0.75f);
}

TEST_F(IniKeysTest, SawModeRefusalsChangeNothing) {
    for (const char* line : {"SAWMODE=T2 A4", "SAWMODE=A4", "SAWMODE=T1", "SAWMODE=T1 A8",
                             "SAWMODE=T1 A-1"}) {
        StartClean();
        UnsetWorkModeOffsets();
        // Starting from 1 shows that a refused line does switch saw mode off; the work mode and
        // the axis kinds stay as they were.
        g_SawMode = 1;
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_SawMode, 0) << line;
        EXPECT_EQ(g_WorkModes[1].kind, 0) << line;
        EXPECT_EQ(g_WorkModes[1].offset[0], kUnset) << line;
        for (int axis = 0; axis < app::kMaxAxes; ++axis) EXPECT_EQ(g_AxisKinds[axis], 0) << line;
    }
}

TEST_F(IniKeysTest, TorchBevelNeedsBothAxes) {
    EXPECT_FALSE(Run("TORCHBEVEL=B3 R1.5"));
    EXPECT_EQ(g_BevelHead.configured, 1);
    EXPECT_EQ(g_BevelHead.tiltAxis, 3);
    EXPECT_FLOAT_EQ(g_BevelHead.r, 1.5f);
    // The lines build on each other: B4 replaces the stored 3 even though C9 gets the line
    // refused.
    EXPECT_FALSE(Run("TORCHBEVEL=B4 C9"));
    EXPECT_EQ(g_BevelHead.tiltAxis, 4);
    EXPECT_EQ(g_BevelHead.swingAxis, 0);  // a slot past the axes is not stored
    EXPECT_TRUE(Run("TORCHBEVEL=B4 C5"));
    EXPECT_EQ(g_BevelHead.swingAxis, 5);
}

}  // namespace
