// Whole settings files through the real key table: lines refused by the key handlers are
// reported as read, and the checks made after the last line.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "files/settings_file/default_settings.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_tools.h"
#include "data/app_fixture.h"
#include "ini_keys_fixture.h"
#include "platform/temp_folder.h"

namespace {

constexpr std::uint32_t kRed = 0x0000FF;

class IniKeysFileTest : public IniKeysTest {
protected:
    void SetUp() override {
        IniKeysTest::SetUp();
        LoadDefaultMessages(GetApp());
        SetDefaultSettings();
        g_MessageQueue.Clear();
    }

    // Reads the file; returns every line reported, in order, without line ends.
    std::vector<std::string> Read(const std::string& path) {
        LoadMachineIni(path.c_str());
        std::vector<std::string> texts;
        for (const CCmdDisplayMsg& message : apptest::DrainQueue()) {
            std::string text = message.text;
            if (!text.empty() && text.back() == '\n') text.pop_back();
            texts.push_back(text);
        }
        return texts;
    }

    // Enables the first `count` axes, each slow enough to raise no notice of its own.
    void EnableAxes(int count) {
        for (int axis = 0; axis < count; ++axis) {
            Store(Block(), shm::AxisPresent, axis, 1);
            g_AxisVelocity[axis] = 60.0f;
        }
    }

    testing_support::TempFolder folder_;
};

// The file's first line names the lines it must report: "[reports: LINE | LINE ...]".
std::vector<std::string> ExpectedReports(const std::string& path) {
    std::string first;
    std::getline(std::ifstream(path), first);
    const std::string prefix = "[reports: ";
    std::string list = first.substr(prefix.size(), first.rfind(']') - prefix.size());
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t bar = list.find(" | ", start);
        lines.push_back(list.substr(start, bar - start));
        if (bar == std::string::npos) return lines;
        start = bar + 3;
    }
}

TEST_F(IniKeysFileTest, RefusedLinesAreReportedAndTheOthersTakeEffect) {
    const std::string path =
        (std::filesystem::path(MORVEX_SOURCE_DIR) / "tests/testdata/keys/refused_lines.ini")
            .string();
    std::vector<std::string> expected = ExpectedReports(path);
    expected.insert(expected.begin(), "Errors Reading " + path);
    EXPECT_EQ(Read(path), expected);
    EXPECT_EQ(Load(Block(), shm::OutputBit, 3), 2u);
    EXPECT_EQ(Load(Block(), shm::OutputCount), 4);
    EXPECT_EQ(g_SawMode, 0);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.HeightFeed, 25.0f);
    EXPECT_EQ(g_PositionCount, 10);
    EXPECT_EQ(g_ToolCount, 12);
    EXPECT_EQ(g_PwmDacConfigured, 0);
    EXPECT_EQ(Load(Block(), shm::ScannerPresent), 0);
    EXPECT_STREQ(g_CtrlFunctionKeys[0], "L201");
}

// Scanning needs two axes: with one enabled, the laser probe and the touch-probe scan are
// both switched off and notice 505 says so.
TEST_F(IniKeysFileTest, ScannersNeedTwoAxes) {
    struct Case {
        const char* line;
        int axes;
        bool notice;
    };
    for (const Case& c : std::vector<Case>{{"LASERSCAN=T1\n", 1, true},
                                           {"SCAN=T1 C1\n", 1, true},
                                           {"LASERSCAN=T1\nSCAN=T2 C1\n", 2, false}}) {
        SetUp();
        EnableAxes(c.axes);
        const std::vector<std::string> reported =
            Read(folder_.Write(app::kMachineIniFile, c.line));
        if (c.notice) {
            EXPECT_EQ(reported, std::vector<std::string>{"At Least Two Axis Required/Digitizing Disabled"})
                << c.line;
            EXPECT_EQ(Load(Block(), shm::ScannerPresent), 0) << c.line;
            EXPECT_EQ(g_ScanType, 0) << c.line;
        } else {
            EXPECT_TRUE(reported.empty()) << c.line;
            EXPECT_EQ(Load(Block(), shm::ScannerPresent), 1) << c.line;
            EXPECT_EQ(g_ScanType, 2) << c.line;
        }
    }
}

// Step channel 5 of the first lane is the laser's fire line: an axis stepping on it
// switches the vector laser off.
TEST_F(IniKeysFileTest, AxisOnTheLaserLineSwitchesTheLaserOff) {
    EnableAxes(2);
    Store(Block(), shm::AxisStepMask, 1, 32);
    EXPECT_EQ(Read(folder_.Write(app::kMachineIniFile, "LASER=P50\n")),
              std::vector<std::string>{"6th Axis is Enabled/Laser is Disabled"});
    EXPECT_EQ(Load(Block(), shm::VectorLaserEnabled), 0);
    EXPECT_EQ(g_LaserConfigured, 0);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 50.0f);
}

TEST_F(IniKeysFileTest, HeightFeedsBecomeStepPeriodsOfTheHeightAxis) {
    EnableAxes(3);
    Store(Block(), shm::TickClock, 1000000);
    g_StepsPerUnit[1] = 1000.0f;
    const std::string path = folder_.Write(
        app::kMachineIniFile, "THC=A1 F60\nTHCVEL=F120 V5\nTHCVEL=F0 V9\nLHC=A1 F30\n");
    EXPECT_TRUE(Read(path).empty());
    // 60 units a minute at 1000 steps a unit is 1000 steps a second: 1000 ticks a step.
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[0], 1000);
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[1], 500);
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[2], 0);
    EXPECT_EQ(g_LhcSettings.stepPeriods[0], 2000);
}

TEST_F(IniKeysFileTest, HeightFeedsWithoutAHeightAxisHaveNoPeriod) {
    EnableAxes(2);
    Store(Block(), shm::TickClock, 1000000);
    EXPECT_TRUE(Read(folder_.Write(app::kMachineIniFile, "THC=A5 F60\n")).empty());
    EXPECT_EQ(Load(Block(), shm::HeightAxis), -1);
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[0], 0);
}

// Axis maps read after a surface map leave only the axis maps in use.
TEST_F(IniKeysFileTest, AxisMapsSwitchTheSurfaceMapOff) {
    const std::string path = folder_.Write(app::kMachineIniFile,
                                           "SURFACEMAP=A0 B1 C2 W10 H10 M1 I1\n"
                                           "AXISSPEC=P0 R1000 A100\n"
                                           "AXISMAP=S0 E10 M2\n");
    Read(path);
    EXPECT_EQ(g_SurfaceMap.area.configured, 0);
    EXPECT_EQ(g_AxisMap.configured, 1);
    EXPECT_EQ(g_AxisMap.cellCount[0], 6);
}

TEST_F(IniKeysFileTest, PendantPlacesMapToTheirAxisLetters) {
    EnableAxes(3);
    const std::string path = folder_.Write(app::kMachineIniFile, "XHC=T2 A\"X Z\"\n");
    EXPECT_TRUE(Read(path).empty());
    const std::vector<int> expected = {0, 255, 2, 255, 255};
    EXPECT_EQ(std::vector<int>(g_PendantAxisMap, g_PendantAxisMap + 5), expected);
    EXPECT_EQ(g_PendantMappedCount, 2);
}

TEST_F(IniKeysFileTest, PendantWithoutLettersFollowsTheAxisOrder) {
    EnableAxes(2);
    g_PendantAxisCount = 4;
    for (int place = 0; place < 5; ++place) g_PendantAxisMap[place] = place;
    EXPECT_TRUE(Read(folder_.Write(app::kMachineIniFile, "XHC=T1\n")).empty());
    const std::vector<int> expected = {0, 1, 255, 255, 4};
    EXPECT_EQ(std::vector<int>(g_PendantAxisMap, g_PendantAxisMap + 5), expected);
    EXPECT_EQ(g_PendantMappedCount, 2);
}

TEST_F(IniKeysFileTest, PendantMapIsDerivedAfreshOnEachReading) {
    EnableAxes(2);
    g_PendantAxisCount = 4;
    for (int place = 0; place < 5; ++place) g_PendantAxisMap[place] = 255;
    g_PendantMappedCount = 3;
    EXPECT_TRUE(Read(folder_.Write(app::kMachineIniFile, "XHC=T1\n")).empty());
    EXPECT_EQ(std::vector<int>(g_PendantAxisMap, g_PendantAxisMap + 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(g_PendantMappedCount, 2);
}

}  // namespace
