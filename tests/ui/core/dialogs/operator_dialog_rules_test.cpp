// The rules of the operator's small dialogs without the toolkit: the gas console replies
// cut to lists and codes, the D/A calibration labels, points and automatic walk, and the
// button options list and override entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/button_overrides.h"
#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_devices.h"
#include "devices/gas_link.h"
#include "machine/dac_maps.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/dialogs/button_options_rules.h"
#include "ui/core/dialogs/dac_calibration_rules.h"
#include "ui/core/dialogs/gas_error_rules.h"

namespace uicore {
namespace {

// Binary mode keeps the line ends as they lie in the file, so the map tests can compare every
// byte. A file that can't be opened gives an empty text, which fails such a comparison.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(GasReplies, ListTextAndCodesCutAsTheConsoleFramesThem) {
    struct Case {
        const char* reply;
        const char* list;
    };
    // The first four characters go, then the last four, but only when more than four are left. In
    // ">78412345" the rest is "12345", so "1" stays. In ">7841234" the rest is "1234", four
    // characters, and it stays whole. Blanks are not trimmed, so the list text keeps the ones
    // around its codes.
    const Case lists[] = {
        {">784 520 542 c4A<", " 520 542 "},  // from the fifth character, the " cXX<" frame end dropped
        {">7840 12 cB1<", "0 12 "},
        {">78412", "12"},                    // four or fewer after the start: kept whole
        {">7841234", "1234"},
        {">78412345", "1"},
        {">784", ""},
        {"", ""},
    };
    for (const Case& c : lists) EXPECT_EQ(GasListText(c.reply), c.list) << c.reply;
    struct CodeCase {
        const char* reply;
        int from;
        int code;
    };
    // The start place counts from zero and the cut is at most three characters wide. From place 5,
    // ">003042A5<" gives "42A", and reading stops at the letter, so the code is 42. From place 4,
    // ">784 520 c4A<" gives " 52", the leading blank is skipped and the last digit is out of
    // reach.
    const CodeCase codes[] = {
        {">003042A5<", 5, 42},   // dialect 1: three characters from the sixth
        {">0030145<", 5, 145},
        {">784520 c4A<", 4, 520},  // dialect 3: three characters from the fifth
        {">784 520 c4A<", 4, 52},  // a blank in the place reads as a leading blank
        {">7845", 4, 5},         // a place only partly there gives what it holds
        {">784", 4, 0},          // too short for the code's place
        {"", 5, 0},
        {">003abc<", 5, 0},      // not a number
    };
    for (const CodeCase& c : codes) EXPECT_EQ(GasReplyCode(c.reply, c.from), c.code) << c.reply;
}

TEST(GasReplies, ConsolesThatKeepNoListsAskNothing) {
    // The dialect is a global shared with the other tests in the program, so it is kept here and
    // put back at the end, where the gas link is reset as well.
    const int saved = g_AutoGasSettings.dialect;
    for (int dialect : {0, 1, 2}) {
        g_AutoGasSettings.dialect = dialect;
        // This leftover reply would cut to the list " 520 ". Empty lists therefore prove that the
        // fetch does not read an old reply, and the unchanged buffer proves that no new one was
        // taken in.
        std::strcpy(g_AutoGasReply, ">784 520 c4A<");
        const GasErrorLists lists = FetchGasErrorLists();
        EXPECT_TRUE(lists.active.empty()) << dialect;
        EXPECT_TRUE(lists.history.empty()) << dialect;
        EXPECT_STREQ(g_AutoGasReply, ">784 520 c4A<") << "nothing was asked of dialect " << dialect;
    }
    g_AutoGasSettings.dialect = 2;
    // An empty optional says that the dialect has no last error to give. That differs from a code
    // of 0, which is also what a reply too short for its code reads as.
    EXPECT_FALSE(FetchGasLastError().has_value()) << "dialect 2 has no last error";
    g_AutoGasSettings.dialect = 1;
    EXPECT_TRUE(FetchGasLastError().has_value());
    EXPECT_STREQ(g_AutoGasData, "") << "the data text of a dialog command is empty";
    g_AutoGasSettings.dialect = saved;
    ResetGasLink();
}

TEST(DacCalibrationLabels, VoltsByFullScaleAndPwmPointsByFrequencyOrSpeed) {
    // Ten steps span the full scale, so the label is the point times full scale over ten, with one
    // decimal: point 9 at 5 V is 4.5, point 3 at 10 V is 3.0.
    EXPECT_EQ(DacPointLabel(1, 5.0f), "Set 0.5 Volts");
    EXPECT_EQ(DacPointLabel(9, 5.0f), "Set 4.5 Volts");
    EXPECT_EQ(DacPointLabel(10, 5.0f), "Set 5.0 Volts");
    EXPECT_EQ(DacPointLabel(3, 10.0f), "Set 3.0 Volts");
    struct Case {
        int point;
        float hz;
        float rpm;
        const char* text;
    };
    // Thirty steps span the range and the value is rounded to a whole number: at 400 Hz point 1 is
    // 13.33, shown as 13, and point 2 is 26.67, shown as 27. A frequency of 0 switches the label
    // to speed, where one step of 18000 RPM is 600.
    const Case cases[] = {
        {0, 400, 18000, "0 Hz"},     {1, 400, 18000, "13 Hz"},   {2, 400, 18000, "27 Hz"},
        {3, 400, 18000, "40 Hz"},    {30, 400, 18000, "400 Hz"}, {0, 0, 18000, "0 RPM"},
        {1, 0, 18000, "600 RPM"},    {30, 0, 18000, "18000 RPM"},
    };
    for (const Case& c : cases) EXPECT_EQ(PwmPointLabel(c.point, c.hz, c.rpm), c.text) << c.point;
}

// The calibration arrays and the program folder are globals, so each test starts from known filler
// values and a folder of its own.
class DacPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store functions write their map files into the program folder, so it must point at
        // the temporary folder before a test stores anything.
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        // The fillers 7 and 9 are not among the values the tests store, so a word that still holds
        // one was left untouched.
        for (int k = 0; k < app::kDacCalibrationEntries; ++k) g_DacCalibration[k] = 7;
        for (int& point : g_PwmDacCalibration) point = 9;
        g_PwmDacTableWord = 9;
    }
    void TearDown() override {
        // The temporary folder belongs to this fixture, so the global path must not go on naming
        // it after the test.
        g_ProgramFolder[0] = '\0';
        ResetConverterSettings();
    }
    testing_support::TempFolder folder_;
};

TEST_F(DacPointsTest, OkStoresEveryPointAndRewritesTheMapFile) {
    std::vector<std::string> fields;
    // The points run 1, 51, 101 up to 501, each different, so a swapped or dropped point shows in
    // both the file and the array.
    for (int k = 0; k < machine::kDacMapPoints; ++k) fields.push_back(std::to_string(50 * k + 1));
    ASSERT_TRUE(StoreDacPoints(fields));
    // Eleven values are separated by line ends with none after the last. The PWM map below differs
    // here, as it ends its last line too.
    EXPECT_EQ(ReadWhole(folder_ / "d2a.map"), "1\n51\n101\n151\n201\n251\n301\n351\n401\n451\n501");
    EXPECT_EQ(g_DacCalibration[10], 501);
    EXPECT_EQ(g_DacCalibration[11], 501) << "the word after the map is its last point";

    std::vector<std::string> pwm;
    for (int i = 0; i < machine::kPwmDacMapPoints; ++i) pwm.push_back(std::to_string(30 * i));
    ASSERT_TRUE(StorePwmPoints(pwm));
    const std::string text = ReadWhole(folder_ / "pwmda.map");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 31) << "31 lines, each ended";
    EXPECT_EQ(text.substr(text.size() - 4), "900\n");
    // As with the D/A map, the word kept beside the PWM table takes the value of the last point,
    // 30 * 30 = 900.
    EXPECT_EQ(g_PwmDacTableWord, 900);
}

TEST_F(DacPointsTest, AnEmptyPointStoresNothing) {
    std::vector<std::string> fields(machine::kDacMapPoints, "100");
    // The empty field sits behind four good ones. Point 0 still holding 7 shows that the fields
    // are all checked before the first is stored, and the missing file shows that nothing is
    // written either.
    fields[4].clear();
    EXPECT_FALSE(StoreDacPoints(fields));
    EXPECT_EQ(g_DacCalibration[0], 7);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "d2a.map"));
    std::vector<std::string> pwm(machine::kPwmDacMapPoints, "100");
    // Here the last field is the empty one, so a check that stopped one short would let this set
    // through.
    pwm[30].clear();
    EXPECT_FALSE(StorePwmPoints(pwm));
    EXPECT_EQ(g_PwmDacCalibration[0], 9);
}

TEST_F(DacPointsTest, TheAutomaticWalkStoresThePointsReachedAndKeepsTheRest) {
    AutoPwmWalk walk;
    walk.Start();
    // Next stores the value at the current step, moves on by one and tells whether a further Next
    // is possible. Done stores at the current step and ends the walk.
    EXPECT_TRUE(walk.Next(100));
    EXPECT_TRUE(walk.Next(110));
    walk.Done(120);
    // Points 0 to 2 hold the walked values. The 9s after them come from the map filled in SetUp,
    // so stopping early keeps the old calibration for the rest and does not zero it.
    EXPECT_EQ(std::vector<int>(g_AutoPwmPoints, g_AutoPwmPoints + 5), (std::vector<int>{100, 110, 120, 9, 9}));

    walk.Start();
    EXPECT_EQ(walk.Step(), 0);
    int nexts = 0;
    // Call i stores i * 10 at point i, so point 29 gets 290. The thirtieth call moves to step 30,
    // the last point, and returns false, which leaves 29 true results.
    for (int i = 0; i < 30; ++i) nexts += walk.Next(i * 10) ? 1 : 0;
    EXPECT_EQ(nexts, 29) << "the thirtieth Next reaches the last point and disables itself";
    EXPECT_EQ(walk.Step(), 30);
    EXPECT_FALSE(walk.Next(999)) << "nothing past the last point";
    // The last point can only be stored by Done, since Next refuses at step 30. Its value is also
    // copied to the word behind the points, index 31.
    walk.Done(1000);
    EXPECT_EQ(g_AutoPwmPoints[29], 290);
    EXPECT_EQ(g_AutoPwmPoints[30], 1000);
    EXPECT_EQ(g_AutoPwmPoints[31], 1000);
}

class ButtonOptionRulesTest : public ::testing::Test {
protected:
    // The override table is global. It is emptied before each test and again afterwards, so
    // entries reach neither the next test here nor other suites.
    void SetUp() override { ResetButtonOverrides(); }
    void TearDown() override { ResetButtonOverrides(); }
};

TEST_F(ButtonOptionRulesTest, UserButtonsListedInPanelOrderWithTheirEntries) {
    // AUXOUT is not a user button and is left out, while "userbtnex" counts because the type is
    // compared without regard to case. Each line carries its place in the panel, so the indexes
    // start at 1 although the lines start at 0.
    const std::vector<PanelButtonText> panel = {
        {"AUXOUT", 1, "Out", "M11"}, {"USERBTN", 5, "Start", "M3"}, {"userbtnex", 6, "", "M5"},
        {"USERBTN", 7, "Park", ""},  {"USERBTN", 8, "Old", "G0"},
    };
    // An entry holds the number, the label and command in use, then the label and command of the
    // layout. It is matched by number, so button 8 shows "New" and "G1" in place of the panel's
    // own texts.
    g_ButtonOverrides[0] = {8, "New", "G1", "Old", "G0"};
    g_ButtonOverrideCount = 1;
    const std::vector<ButtonOptionLine> lines = ButtonOptionLines(panel);
    ASSERT_EQ(lines.size(), 4u);
    // An empty label or command is dropped together with its separator: button 6 has no label and
    // gives "6 - M5", button 7 has no command and gives "7 - Park".
    const char* texts[] = {"5 - Start - M3", "6 - M5", "7 - Park", "8 - New - G1"};
    const int indexes[] = {1, 2, 3, 4};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, texts[i]);
        EXPECT_EQ(lines[i].index, indexes[i]);
    }
}

TEST_F(ButtonOptionRulesTest, EditsDefaultsAndAFullTable) {
    RecordButtonEdit(5, "Start", "M3", "Start", "M3");
    ASSERT_EQ(g_ButtonOverrideCount, 1) << "a button shown and left gets an entry";
    EXPECT_FALSE(ButtonDefaultsDiffer(5));
    RecordButtonEdit(5, "Go", "M3", "Start", "M3");
    EXPECT_EQ(g_ButtonOverrideCount, 1) << "the entry is reused";
    EXPECT_EQ(g_ButtonOverrides[0].label, "Go");
    EXPECT_EQ(g_ButtonOverrides[0].layoutLabel, "Start");
    EXPECT_TRUE(ButtonDefaultsDiffer(5));
    std::string label;
    std::string command;
    // Restoring hands the layout's texts back through both references and puts them into the entry
    // as well, which is why the defaults no longer differ afterwards.
    ASSERT_TRUE(RestoreButtonDefaults(5, label, command));
    EXPECT_EQ(label, "Start");
    EXPECT_EQ(command, "M3");
    EXPECT_FALSE(ButtonDefaultsDiffer(5));
    EXPECT_FALSE(RestoreButtonDefaults(6, label, command)) << "no entry, nothing to restore";

    // Raising the count alone makes the table full without filling its slots. Button 42 matches no
    // entry, so it would need a new one.
    g_ButtonOverrideCount = app::kButtonOverrideCount;
    RecordButtonEdit(42, "Lost", "M0", "A", "B");
    EXPECT_EQ(g_ButtonOverrideCount, app::kButtonOverrideCount) << "a full table records no new entry";
    for (const ButtonOverride& entry : g_ButtonOverrides) EXPECT_NE(entry.label, "Lost");
}

}  // namespace
}  // namespace uicore
