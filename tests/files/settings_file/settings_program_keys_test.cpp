// The program and G-code keys: the file's unit, modal defaults, arcs and curve feeds,
// look-ahead, cycles, program characters, cutter compensation, job command lines.
#include <gtest/gtest.h>

#include "data/settings/settings_commands.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_program.h"
#include "data/settings/units.h"
#include "motion/planner_mode.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The tests read program and G-code keys and check the settings they leave, including values that
// are corrected without a report and lines that are handed back as not usable. Order within a file
// matters for several keys: the unit has to come first, a later line can replace an earlier one,
// and the curve feed table is sorted and judged once its lines are in. Checks placed after a loop
// look at what its last case left behind. This text is compared whole with the notices, so it must
// match the program's wording exactly.
constexpr char kArcFeedNotice[] = "Minimum of 3 ARCFEED lines required, using Auto Mode";

TEST_F(SettingsTest, UnitOnlyOnTheFirstKeyLine) {
    struct Case {
        const char* file;
        bool reported;
        int unit;
    };
    // A comment line does not count as a key line, so UNIT may follow it. After another key the
    // line is reported and the unit stays inch. A leading space or an extra letter also leaves
    // inches, but without a report.
    const Case cases[] = {
        {"[a comment first\nUNIT=MM\n", false, app::kUnitMillimetre},
        {"UNIT=CM\n", false, app::kUnitCentimetre},
        {"G2MODAL=1\nUNIT=MM\n", true, app::kUnitInch},
        {"UNIT= MM\n", false, app::kUnitInch},
        {"UNIT=MMX\n", false, app::kUnitInch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StartWithBlock(false);
        EXPECT_EQ(!Read(c.file).empty(), c.reported);
        EXPECT_EQ(g_MachineUnit, c.unit);
        EXPECT_EQ(g_CurrentUnit, c.unit);
        EXPECT_EQ(g_PreviousUnit, c.unit);
        EXPECT_FLOAT_EQ(Load(Block(), shm::UnitsPerMetre), app::kUnitsPerMetre[c.unit]);
    }
}

TEST_F(SettingsTest, ArcTolerances) {
    // A zero tolerance is raised to 0.0001. A fills the radius corrections and H then replaces
    // entry 7, so the entries checked on either side of the table keep 0.1.
    Read("ARC_ERR=0\nARC_MIN=0.002\nARCTYPE=A0.1 H0.7 I0.001 M1 O1 T9\n");
    EXPECT_FLOAT_EQ(g_ArcSettings[0], 0.0001f);
    EXPECT_FLOAT_EQ(g_ArcSettings[1], 0.002f);
    EXPECT_FLOAT_EQ(g_ArcRadiusCorrection[0], 0.1f);
    EXPECT_FLOAT_EQ(g_ArcRadiusCorrection[8], 0.1f);
    EXPECT_FLOAT_EQ(g_ArcRadiusCorrection[7], 0.7f);
    EXPECT_FLOAT_EQ(g_ArcChordTolerance, 0.001f);
    EXPECT_EQ(g_ArcModal, 1);
    EXPECT_EQ(g_ArcAlwaysExpand, 1);
    StartWithBlock(false);
    Read("ARC_MIN=0.00005\nARCS=M1 A1\n");
    // The second file has no ARC_ERR line, so this is the default; ARC_MIN=0.00005 is raised to
    // the same floor of 0.0001.
    EXPECT_FLOAT_EQ(g_ArcSettings[0], 0.01f);
    EXPECT_FLOAT_EQ(g_ArcSettings[1], 0.0001f);
    EXPECT_EQ(g_ArcCentreMode, 1);
}

TEST_F(SettingsTest, CurveFeedTable) {
    struct Case {
        const char* file;
        std::vector<std::string> reported;
        bool notice;
        int limitMode;
        int count;
    };
    // Lines that lack R or F are reported and do not count. Two good lines are still too few, so
    // the notice appears and mode 1 is used; in the last case three good ones remain beside the
    // bad line and the table is used. That case has to stay last, because the checks after the
    // loop read its table.
    const Case cases[] = {
        {"ARCFEED=R1\n", {"ARCFEED=R1\n"}, true, 1, 0},
        {"ARCFEED=R1 F60\nARCFEED=R2 F120\n", {}, true, 1, 2},
        {"ARCFEED=R3 F60\nARCFEED=R1 F120\nARCFEED=F5\nARCFEED=R2 F180\n", {"ARCFEED=F5\n"}, false,
         0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StartWithBlock(false);
        EXPECT_EQ(Read(c.file), c.reported);
        const bool notice =
            std::find(notices_.begin(), notices_.end(), kArcFeedNotice) != notices_.end();
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(g_CurveFeedLimitMode, c.limitMode);
        EXPECT_EQ(g_CurveFeedCount, c.count);
    }
    // The last case, sorted by radius with each feed (per second) beside its radius.
    const float radii[] = {1, 2, 3};
    // Feeds are divided by 60, so 60, 120 and 180 become 1, 2 and 3. They were given with radii 3,
    // 1 and 2, and sorting must move them together: radius 1 goes with 2, radius 2 with 3 and
    // radius 3 with 1.
    const float rates[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(g_CurveFeedRadius[i], radii[i]);
        EXPECT_FLOAT_EQ(g_CurveFeedRate[i], rates[i]);
    }
}

TEST_F(SettingsTest, TwentyFirstCurveFeedLineIsReported) {
    std::string file;
    // The radii run down from 21 to 1, so the line that finds the table full is R1. The twenty
    // kept are then sorted to run from 2 to 21.
    for (int i = 0; i < 21; ++i) file += "ARCFEED=R" + std::to_string(21 - i) + " F60\n";
    EXPECT_EQ(Read(file), std::vector<std::string>{"ARCFEED=R1 F60\n"});
    EXPECT_EQ(g_CurveFeedCount, 20);
    EXPECT_FLOAT_EQ(g_CurveFeedRadius[0], 2.0f);
    EXPECT_FLOAT_EQ(g_CurveFeedRadius[19], 21.0f);
}

TEST_F(SettingsTest, AutomaticCurveFeedInTheFilesUnit) {
    // F is multiplied by the file's units per inch, 25.4 here and 2.54 for centimetres, while S,
    // L, M and A are stored as written.
    Read("UNIT=MM\nAUTOARCFEED=F1 S2 L3 M4 A5\n");
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.f, 25.4f);
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.s, 2.0f);
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.l, 3.0f);
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.m, 4.0f);
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.a, 5.0f);
    StartWithBlock(false);
    Read("UNIT=CM\nAUTOARCFEED=F1\n");
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.f, 2.54f);
}

TEST_F(SettingsTest, ModalLookAheadAndCycles) {
    const auto reported = Read(
        "NMODE=91\nNMODE=92\nARRAYTYPE=2\nUNITCONV=0\nG08=E1 L0.2 N5 T3\n"
        "G81SET=D-1 R0.1 L0 H2 W0.5\nG84SET=A2 P20 O0\nCOMMATODEC=2\nG09=T1\n");
    EXPECT_EQ(reported, (std::vector<std::string>{"NMODE=92\n"}));
    EXPECT_EQ(g_PlannerMode, 1);  // G09= runs the corner-speed command
    // The mode is held as the character with that code: 91 is '['. The refused NMODE=92 leaves it
    // in place.
    EXPECT_EQ(g_DistanceModeSetting, '[');
    EXPECT_EQ(g_ArrayType, 2);
    EXPECT_EQ(g_UnitConvMode, 0);
    EXPECT_EQ(g_LookAheadEnabled, 1);
    EXPECT_FLOAT_EQ(g_LookAheadMaxLength, 0.2f);
    EXPECT_EQ(g_LookAheadMinCount, 5);
    EXPECT_FLOAT_EQ(g_LookAheadDeviation, 3.0f);
    // A negative dwell is raised to 0.
    EXPECT_FLOAT_EQ(g_CycleDwell, 0.0f);
    EXPECT_FLOAT_EQ(g_CycleRetract, 0.1f);
    EXPECT_FLOAT_EQ(g_CyclePeck, 0.0f);
    EXPECT_EQ(g_CycleOptionH, 2);
    EXPECT_FLOAT_EQ(g_CycleOptionW, 0.5f);
    EXPECT_EQ(g_TapAxisOption, 2);
    EXPECT_FLOAT_EQ(g_TapPitch, 20.0f);
    // O0 gives the forward value 1; the second file shows that a negative O gives -1.
    EXPECT_EQ(g_TapDirection, 1);
    EXPECT_EQ(g_CommaToDecimal, 1);
    StartWithBlock(false);
    Read("G84SET=O-1\nG81DWELL=0.25\nCOMMATODEC=0\n");
    EXPECT_EQ(g_TapDirection, -1);
    EXPECT_FLOAT_EQ(g_CycleDwell, 0.25f);
    EXPECT_EQ(g_CommaToDecimal, 0);
}

TEST_F(SettingsTest, RestartMaximumEntries) {
    struct Case {
        const char* line;
        int maxEntries;
    };
    // The maximum is held to 1 to 10, so 25 becomes 10 and 0 becomes 1.
    for (const Case& c : {Case{"RESTART=M25\n", 10}, Case{"RESTART=M0\n", 1},
                          Case{"RESTART=M4 V0 S1\n", 4}}) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_TRUE(Read(c.line).empty());
        EXPECT_EQ(g_RestartOptions.maxEntries, c.maxEntries);
    }
    // These come from the last case, whose line has V0 and S1; it has no letter for recording,
    // which is on.
    EXPECT_EQ(g_RestartOptions.moveVertical, 0);
    EXPECT_EQ(g_RestartOptions.feedLineStart, 1);
    EXPECT_EQ(g_RestartOptions.recording, 1);
}

TEST_F(SettingsTest, ProgramCharacters) {
    // The second COMCHARS line replaces the first, so # is gone, while the built-in [(% stay in
    // front. The skip characters are written between quotes, and N is a separate count.
    Read("SPINCHAR=Q\nCOMCHARS=#\nCOMCHARS=;'\nSKIPCHARS=C\"/\" N0\n");
    EXPECT_EQ(g_SpindleLetter, 'Q');
    EXPECT_STREQ(g_CommentChars, "[(%;'");
    EXPECT_STREQ(g_SkipChars, "/");
    EXPECT_EQ(g_SkipCount, 0);
    StartWithBlock(false);
    Read("SKIPCHARS=N3\n");
    EXPECT_EQ(g_SkipCount, 3);
}

TEST_F(SettingsTest, CutterCompensationOptions) {
    Read("CUTCOMP=T5 D-3 E0.01\n");
    // T5 is held to 1 and D-3 becomes -1, so D keeps just its sign.
    EXPECT_EQ(g_CutCompOptions.t, 1);
    EXPECT_EQ(g_CutCompOptions.d, -1);
    EXPECT_FLOAT_EQ(g_CutCompOptions.e, 0.01f);
    StartWithBlock(false);
    Read("CUTCOMP=\n");  // the corrections apply to the held values too
    EXPECT_EQ(g_CutCompOptions.t, 0);
    EXPECT_EQ(g_CutCompOptions.d, 1);
    EXPECT_FLOAT_EQ(g_CutCompOptions.e, 0.0005f);
}

TEST_F(SettingsTest, JobCommandLines) {
    // The text is stored in capitals and ends before the "[" comment, with the space in front of
    // it removed.
    EXPECT_TRUE(Read("cmdstart=m3 s1000 [start\nCMDEND=M5\nCMDABORT=M5 M9\nCMDERROR=M0\n"
                     "ERRORABORT=0\nCMDRESTART=G0 Z1\nCMDRESTARTFEED=F10\n"
                     "L201=text a\nL202=text b\nL203.1=text c\n")
                    .empty());
    EXPECT_STREQ(g_CmdStartText, "M3 S1000");
    EXPECT_STREQ(g_CmdEndText, "M5");
    EXPECT_STREQ(g_CmdAbortText, "M5 M9");
    EXPECT_STREQ(g_CmdErrorText, "M0");
    EXPECT_EQ(g_ErrorAbort, 1);
    EXPECT_STREQ(g_CmdRestart.text, "G0 Z1");
    EXPECT_EQ(g_CmdRestart.given, 1);
    EXPECT_EQ(g_CmdRestartFeed.given, 1);
    // The file has no line for this command, so its mark stays 0 while the two other restart
    // commands have theirs set.
    EXPECT_EQ(g_CmdRestartRapid.given, 0);
    EXPECT_STREQ(g_L201Text, "TEXT A");
    EXPECT_STREQ(g_L202Text, "TEXT B");
    EXPECT_STREQ(g_L203Text, "TEXT C");
    EXPECT_EQ(g_L203TextGiven, 1);
}

}  // namespace
