// The small services of the application object: names, number texts, jog keys, input
// entries, the slider mirror, the job-file filter, the registry values and the
// settings editor.
#include <algorithm>
#include <limits>
#include <functional>
#include <iterator>
#include <string>

#include "data/settings/settings.h"
#include "data/app_fixture.h"
#include "platform/recording_services.h"
#include "platform/registry.h"

namespace {

using apptest::AppTest;

// Pins down the exact results of the application's small helpers, mostly through tables of inputs
// and expected values. Helpers that work on their arguments alone are tested without a fixture.
// Those that use global tables, settings or files run on AppTest, whose folder_ stands in for the
// program folder. A changed expectation here means a changed rule for the callers, including for
// odd input such as empty text, full tables and numbers out of range.
struct NameCase {
    std::string (*function)(std::string_view);
    const char* functionName;
    const char* input;
    const char* expected;
};

TEST(AppNames, SplitPathsAndNames) {
    // Base name and extension split at the last dot, so A.B.TAP gives A.B and TAP. Without a dot
    // both are empty: the base name of PART is not PART. The folder ends before the last
    // separator, of either kind, and a path without one comes back whole.
    const NameCase cases[] = {
        {CMorvexApp::GetBaseName, "GetBaseName", "PART", ""},
        {CMorvexApp::GetExtension, "GetExtension", "PART", ""},
        {CMorvexApp::GetBaseName, "GetBaseName", "A.B.TAP", "A.B"},
        {CMorvexApp::GetExtension, "GetExtension", "A.B.TAP", "TAP"},
        {CMorvexApp::GetExtension, "GetExtension", "PART.", ""},
        {CMorvexApp::GetFileName, "GetFileName", "C:\\JOBS\\PART.TAP", "PART.TAP"},
        {CMorvexApp::GetFileName, "GetFileName", "/home/op/jobs/part.tap", "part.tap"},
        {CMorvexApp::GetFileName, "GetFileName", "PART.TAP", "PART.TAP"},
        {CMorvexApp::GetFolder, "GetFolder", "C:\\JOBS\\PART.TAP", "C:\\JOBS"},
        {CMorvexApp::GetFolder, "GetFolder", "jobs/sub\\part.tap", "jobs/sub"},
        {CMorvexApp::GetFolder, "GetFolder", "PART.TAP", "PART.TAP"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.function(c.input), c.expected) << c.functionName << "(" << c.input << ")";
    }
    // The old path is kept up to and including its last separator, whichever kind that is. With no
    // separator the new name stands alone.
    EXPECT_EQ(CMorvexApp::ReplaceFileName("C:\\JOBS\\OLD.TAP", "NEW.TAP"), "C:\\JOBS\\NEW.TAP");
    EXPECT_EQ(CMorvexApp::ReplaceFileName("/jobs/old.tap", "new.tap"), "/jobs/new.tap");
    EXPECT_EQ(CMorvexApp::ReplaceFileName("OLD.TAP", "NEW.TAP"), "NEW.TAP");
}

TEST(AppNames, UpperCaseLeavesQuotedTextAlone) {
    struct Case {
        const char* text;
        int length;
        const char* folded;
    };
    // A line with a quote and one without take different paths: both fold only a to z.
    const Case cases[] = {
        {"m98 \"sub.tap\" l2 \"open", 22, "M98 \"sub.tap\" L2 \"open"},
        {"g1 x1.5 y-2 f300 (az{`\xe9)", 24, "G1 X1.5 Y-2 F300 (AZ{`\xe9)"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // The folding works in place, so each text is copied into a writable string first. In the
        // first case the second quote is never closed, and everything after it stays as it is to
        // the end of the line.
        std::string line = c.text;
        EXPECT_EQ(CMorvexApp::UpperCaseOutsideQuotes(line.data()), c.length) << c.text;
        EXPECT_EQ(line, c.folded);
    }
}

// Every byte but NUL and the quote, at every place of the eight-byte steps and of the
// tail after them: only a to z change.
TEST(AppNames, UpperCaseFoldsOnlyTheLetters) {
    // NUL is left out because it ends the text, and the quote because it switches the folding off.
    // That leaves 254 bytes, which is 31 steps of eight and a tail of 6.
    std::string all;
    for (int b = 1; b < 256; ++b) {
        if (b != '"') all += static_cast<char>(b);
    }
    // Rotating by 0 to 7 moves each byte through the eight places of a step, so a fault tied to
    // one place can't hide.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        std::string line = all.substr(shift) + all.substr(0, shift);
        std::string expected = line;
        for (char& c : expected) {
            // The expected text comes from a plain range test and not from a library call, whose
            // result for bytes above 127 could depend on the locale.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        EXPECT_EQ(CMorvexApp::UpperCaseOutsideQuotes(line.data()), static_cast<int>(line.size()));
        EXPECT_EQ(line, expected) << "shift " << shift;
    }
}

TEST(AppNames, NumberTexts) {
    struct Case {
        const char* text;
        int length;
        bool number;
    };
    // The length limits what is looked at: 12x over 2 characters is a number, and so is 1.2.3 over
    // 3, as only 1.2 is read. The NUL ends the text earlier, as with 7 over 10. Blanks, repeated
    // minus signs and empty text pass, while a second dot, a comma, an exponent or a plus sign
    // fails.
    const Case cases[] = {
        {"-1.5", 4, true},   {"--2", 3, true},     {"1 000", 5, true}, {"1.2.3", 5, false},
        {"1,5", 3, false},   {"1e5", 3, false},    {"+5", 2, false},   {"12x", 2, true},
        {"1.2.3", 3, true},  {"7", 10, true},      {"", 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMorvexApp::IsNumberText(c.text, c.length), c.number)
            << c.text << " over " << c.length;
    }
}

TEST_F(AppTest, JogKeysTakeTheFixedEntryThenTheScrollLockGroup) {
    // An unused entry holds -1, because 0 is a real axis.
    for (int& axis : g_JogKeyAxis) {
        axis = -1;
    }
    // Key k is looked up at entry k first, then at 4 + k with Scroll Lock off or 8 + k with it on.
    // The flag is 0 for direction 1 and 1 for direction 0, and a set reverse entry flips it. Key 0
    // with direction 1 and Scroll Lock on thus takes entry 8: axis 2, flag 1.
    g_JogKeyAxis[4] = 1;
    g_JogKeyAxis[8] = 2;
    g_JogKeyReverse[8] = 1;
    g_JogKeyAxis[1] = 3;
    g_JogKeyReverse[1] = 1;
    // Gives key 1 a group entry too, so the cases can show that its fixed entry 1, with axis 3, is
    // taken before it.
    g_JogKeyAxis[5] = 0;

    struct Case {
        int key;
        int direction;
        bool scrollLock;
        bool found;
        int axis;
        int flag;
    };
    const Case cases[] = {
        {0, 1, false, true, 1, 0},   // Scroll Lock off: entry 4
        {0, 0, false, true, 1, 1},
        {0, 1, true, true, 2, 1},    // Scroll Lock on: entry 8, reversed
        {0, 0, true, true, 2, 0},
        {1, 1, false, true, 3, 1},   // a fixed entry wins over its group
        {1, 0, true, true, 3, 0},
        {2, 1, false, false, 0, 0},  // no axis anywhere
        {4, 1, false, false, 0, 0},  // keys are 0 to 3
        {-1, 1, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        // -7 is neither an axis nor a flag, so an output left unset on success would show. After a
        // failed lookup the outputs aren't compared, and callers must go by the return value.
        int axis = -7;
        int flag = -7;
        const bool found = CMorvexApp::MapJogKey(c.key, c.direction, axis, flag, c.scrollLock);
        SCOPED_TRACE(testing::Message() << "key " << c.key << " direction " << c.direction
                                        << " scroll lock " << c.scrollLock);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(axis, c.axis);
            EXPECT_EQ(flag, c.flag);
        }
    }
}

TEST_F(AppTest, EnableEntriesStopAt16AndGetDefaultLabels) {
    // Input numbers run from 0 to 63. A refused entry returns 1 and takes no slot, which is why 16
    // more still fit below.
    EXPECT_EQ(AddEnableEntry(64, "", "", 1, 1, 0), 1);
    EXPECT_EQ(AddEnableEntry(-1, "", "", 1, 1, 0), 1);
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(AddEnableEntry(i, "Door", "XZ", 1, 1, 0), 0);
    }
    // The sixteenth entry fills the table. Its empty label becomes Enable 16, counted from the
    // slot and not from input number 63.
    EXPECT_EQ(AddEnableEntry(63, "", "Y", 2, 0, 1), 0);
    // Input 5 is a valid number, so this call is refused only because the table is full.
    EXPECT_EQ(AddEnableEntry(5, "Seventeenth", "", 1, 1, 0), 1);
    ASSERT_EQ(g_EnableEntryCount, 16);
    const EnableEntry& last = g_EnableEntries[15];
    EXPECT_STREQ(last.label, "Enable 16");
    EXPECT_EQ(last.inputNumber, 63);
    EXPECT_STREQ(last.axes, "Y");
    EXPECT_EQ(last.kind, 2);
    EXPECT_EQ(last.active, 0);
    EXPECT_EQ(last.option, 1);
    EXPECT_STREQ(g_EnableEntries[0].label, "Door");
}

TEST_F(AppTest, SignalEntriesGetDefaultLabelsAndCutLongOnes) {
    const std::string longLabel(300, 'L');
    EXPECT_EQ(AddSignalEntry(3, 201, longLabel.c_str(), 0, 1), 0);
    // A null label is treated like an empty one. The default takes the slot number, so input 4
    // becomes Signal 2.
    EXPECT_EQ(AddSignalEntry(4, 100, nullptr, 1, 1), 0);
    EXPECT_EQ(AddSignalEntry(64, 100, "", 1, 1), 1);
    ASSERT_EQ(g_SignalEntryCount, 2);
    EXPECT_EQ(std::string(g_SignalEntries[0].label), std::string(255, 'L'));
    EXPECT_STREQ(g_SignalEntries[1].label, "Signal 2");
    EXPECT_EQ(g_SignalEntries[1].functionCode, 100);
    // Clearing starts the numbering again, so the next default label is Signal 1.
    ClearInputEntries();
    EXPECT_EQ(g_SignalEntryCount, 0);
    EXPECT_EQ(AddSignalEntry(1, 110, "", 1, 1), 0);
    EXPECT_STREQ(g_SignalEntries[0].label, "Signal 1");
}

TEST(AppSlider, InvertSliderPosition) {
    struct Case {
        int minimum, maximum, value, expected;
    };
    // Between the ends the result is maximum - value, without adding the minimum: with 10 to 200,
    // 50 gives 150, not 160. The ends still swap exactly, 10 to 200 and 200 to 10, so no result
    // falls below the minimum.
    const Case cases[] = {{0, 200, 50, 150}, {0, 200, 0, 200}, {0, 200, 200, 0},
                          {10, 200, 10, 200}, {10, 200, 50, 150}, {10, 200, 200, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(InvertSliderPosition(c.minimum, c.maximum, c.value), c.expected)
            << c.minimum << ".." << c.maximum << " at " << c.value;
    }
}

TEST_F(AppTest, StepRatesForConfiguredAxesWithAValue) {
    apptest::ScopedAxisCount block(5);
    const float stepsPerUnit[8] = {1000, 2000, 500, 10, 0, 1000, 1000, 1000};
    std::copy(std::begin(stepsPerUnit), std::end(stepsPerUnit), g_StepsPerUnit);
    // 77 marks entries that were not written. Axis 5 would come to 600 × 1000 / 60 = 10000, so a
    // 77 left there proves that the count of 5 was respected.
    std::fill(std::begin(g_AxisAccel), std::end(g_AxisAccel), 77);
    const float infinite = std::numeric_limits<float>::infinity();
    const float velocities[8] = {60, 30.5f, app::kUnsetFloat, 60, infinite, 600, 600, 600};
    ComputeAxisStepRates(velocities);
    // 60 × 1000 / 60; 30.5 × 2000 / 60 truncated; unset keeps; 10 raised to 100; an
    // infinite velocity on an axis of no steps (NaN) the lowest rate too; slots past the
    // axis count keep theirs.
    const int32_t expected[8] = {1000, 1016, 77, 100, 100, 77, 77, 77};
    for (int axis = 0; axis < 8; ++axis) {
        EXPECT_EQ(g_AxisAccel[axis], expected[axis]) << "axis " << axis;
    }
}

TEST_F(AppTest, JobFileFilterFromTheTypeList) {
    struct Case {
        const char* types;
        int mode;
        const char* filter;
        const char* typeList;
        const char* extension;
    };
    // The mode picks what follows the job files: 0 adds all files, 1 adds DXF files, 2 adds
    // nothing. Types are folded to lower case, and the extension is that of the first pattern, tap
    // for *.tap;*.nc. An empty list keeps its place in the filter with nothing between the bars.
    const Case cases[] = {
        {"*.TAP;*.NC", 0, "Cnc Files (*.tap;*.nc)|*.tap;*.nc|All Files (*.*)|*.*||",
         "*.tap;*.nc", "tap"},
        {"*.nc", 1, "Cnc Files (*.nc)|*.nc|DXF Files (*.dxf)|*.dxf||", "*.nc", "nc"},
        {"*.tap", 2, "Cnc Files (*.tap)|*.tap||", "*.tap", "tap"},
        {"", 0, "Cnc Files ()||All Files (*.*)|*.*||", "", ""},
    };
    for (const Case& c : cases) {
        std::snprintf(g_JobFileTypes, sizeof g_JobFileTypes, "%s", c.types);
        std::string filter;
        // The outputs start non-empty, so the last case shows that an empty result is really
        // written.
        std::string types = "x";
        std::string extension = "x";
        CMorvexApp::BuildJobFileFilter(filter, &types, &extension, c.mode);
        EXPECT_EQ(filter, c.filter) << c.types;
        EXPECT_EQ(types, c.typeList) << c.types;
        EXPECT_EQ(extension, c.extension) << c.types;
    }
    std::string filter;
    // Both extra outputs may be null. The type list is still empty from the last case.
    CMorvexApp::BuildJobFileFilter(filter, nullptr, nullptr, 1);
    EXPECT_EQ(filter, "Cnc Files ()||DXF Files (*.dxf)|*.dxf||");
}

TEST_F(AppTest, RegistryValuesDefaultToOneAndRoundTrip) {
    platform::RegistryStore store(folder_.Path());
    CMorvexApp::LoadRegistrySettings(store);
    EXPECT_EQ(g_KeyboardJog, 1);
    EXPECT_EQ(g_HistoryFilterFiles, 1);
    EXPECT_EQ(g_HistoryFilterCommands, 1);

    g_KeyboardJog = 0;
    g_HistoryFilterFiles = 0;
    // 7 shows that the number itself is stored and not reduced to 0 or 1.
    g_HistoryFilterCommands = 7;
    ASSERT_TRUE(CMorvexApp::SaveRegistrySettings(store));
    // Without this reset the globals would still hold the saved values, and the second load would
    // prove nothing.
    ResetAppState();

    platform::RegistryStore reopened(folder_.Path());
    CMorvexApp::LoadRegistrySettings(reopened);
    EXPECT_EQ(g_KeyboardJog, 0);
    EXPECT_EQ(g_HistoryFilterFiles, 0);
    EXPECT_EQ(g_HistoryFilterCommands, 7);
}

TEST_F(AppTest, SettingsEditorIsLookedForInTheProgramFolder) {
    EXPECT_FALSE(CMorvexApp::HasSettingsEditor());
    // The answer changes as soon as the file exists, so it isn't remembered from the first call.
    // The file is looked for without .exe, whereas the launch below names the program with it.
    folder_.Write("Knobwell", "#!/bin/sh\n");
    EXPECT_TRUE(CMorvexApp::HasSettingsEditor());
}

TEST_F(AppTest, MachineSettingsStartsTheEditorAndClosesTheView) {
    platform::RecordingLauncher launcher;
    platform::RecordingViewPost view;
    // Declared after the two recorders, so it is destroyed first, while both still exist.
    platform::ScopedOperatorServices services(nullptr, &view, &launcher);
    GetApp().OnMachineSettings();

    const auto launches = launcher.Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "Knobwell.exe");
    EXPECT_EQ(launches[0].args, std::vector<std::string>{"-wCNC"});
    EXPECT_EQ(launches[0].folder, folder_.Path());
    const auto messages = view.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // 0x0010 is WM_CLOSE, the Windows message that asks a window to close.
    EXPECT_EQ(messages[0].message, 0x0010u);
}

}  // namespace
