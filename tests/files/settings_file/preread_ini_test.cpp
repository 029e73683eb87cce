// The early scan of the settings file: demo flag, I/O board registers, ring length and
// axis letters.
#include <gtest/gtest.h>

#include <string>

#include "files/settings_file/preread_ini.h"
#include "data/settings/settings.h"
#include "data/settings/settings_startup.h"
#include "platform/files.h"
#include "platform/temp_folder.h"

namespace {

// One scan's results, copied out of the globals so that a later scan cannot change them. The
// member order matters, because the expected values in the case table are filled in by position.
struct PreRead {
    int demo;
    int dio48;
    int dio24;
    int queueLength;
    std::string axisLetters;
};

class PreReadTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAppSettings(); }

    PreRead Run(const std::string& content) {
        const std::string path = folder_.Write("MORVEX.INI", content);
        return RunOn(path);
    }
    static PreRead RunOn(const std::string& path) {
        // Neither 0 nor 1, so a scan that leaves its output parameter alone cannot pass for a demo
        // flag. The global flag has to agree with the parameter after each scan.
        int demo = -1;
        PreReadMachineIni(demo, path.c_str());
        EXPECT_EQ(g_DemoFlag, demo);
        return {demo, g_Dio48Register, g_Dio24Register, g_MotionQueueSetting, g_AxisLetters};
    }

    testing_support::TempFolder folder_;
};

// SetUp runs once for the whole table, so each scan has to restore the defaults itself: the case
// after DEMOMODE=1 expects 1 from its own line, and "DEMOMODE 1" without the equals sign goes back
// to 0. Numbers take C prefixes, so 0x10 is 16 and 010 is 8. The ring length is held to 256
// through 5000, and axis letters are padded or cut to eight.
TEST_F(PreReadTest, TakesTheFiveKeys) {
    struct Case {
        const char* file;
        PreRead expected;
    } cases[] = {
        {"", {0, 2, 4, 5000, "XYZWUVAB"}},
        {"DEMOMODE=1\n", {1, 2, 4, 5000, "XYZWUVAB"}},
        {"demomode=1 [run without a card\n", {1, 2, 4, 5000, "XYZWUVAB"}},
        {"[DEMOMODE=1\n", {0, 2, 4, 5000, "XYZWUVAB"}},
        {"DEMOMODE 1\n", {0, 2, 4, 5000, "XYZWUVAB"}},
        {"PCI48HREG=0x10\nPCI24HREG=010\n", {0, 16, 8, 5000, "XYZWUVAB"}},
        {"BUFFER=100\n", {0, 2, 4, 256, "XYZWUVAB"}},
        {"BUFFER=9000\n", {0, 2, 4, 5000, "XYZWUVAB"}},
        {"BUFFER=256\n", {0, 2, 4, 256, "XYZWUVAB"}},
        {"BUFFER=257\n", {0, 2, 4, 257, "XYZWUVAB"}},
        {"BUFFER=-5\n", {0, 2, 4, 256, "XYZWUVAB"}},
        {"\tbuffer=\t0x400\n", {0, 2, 4, 1024, "XYZWUVAB"}},
        {"BUFFER=300\nBUFFER=400\n", {0, 2, 4, 400, "XYZWUVAB"}},
        {"AXISCHAR=XYZ\n", {0, 2, 4, 5000, "XYZ     "}},
        {"axischar=xyzabcuvw\n", {0, 2, 4, 5000, "XYZABCUV"}},
        {"AXISCHAR=XY [two axes\n", {0, 2, 4, 5000, "XY      "}},
        {"AXISCHAR=\n", {0, 2, 4, 5000, "        "}},
        {"UNIT=MM\nFOO\nAXISSPEC=R1000\n", {0, 2, 4, 5000, "XYZWUVAB"}},
    };
    for (const Case& c : cases) {
        const PreRead got = Run(c.file);
        EXPECT_EQ(got.demo, c.expected.demo) << c.file;
        EXPECT_EQ(got.dio48, c.expected.dio48) << c.file;
        EXPECT_EQ(got.dio24, c.expected.dio24) << c.file;
        EXPECT_EQ(got.queueLength, c.expected.queueLength) << c.file;
        EXPECT_EQ(got.axisLetters, c.expected.axisLetters) << c.file;
    }
}

TEST_F(PreReadTest, FileThatCannotBeOpenedLeavesTheDefaults) {
    // Moves the three values off their defaults first, so the checks below prove that a failed
    // open resets them.
    Run("DEMOMODE=1\nBUFFER=300\nAXISCHAR=XY\n");
    const PreRead missing = RunOn(folder_ / "NONE.INI");
    EXPECT_EQ(missing.demo, 0);
    EXPECT_EQ(missing.queueLength, 5000);
    EXPECT_EQ(missing.axisLetters, "XYZWUVAB");

    const std::string path = folder_.Write("MORVEX.INI", "DEMOMODE=1\n");
    // Holding the file open for appending makes the scan's own open fail, so DEMOMODE=1 goes
    // unread. The writer has to stay open until RunOn returns.
    std::FILE* writer = OpenFileShared(path.c_str(), "a");
    ASSERT_NE(writer, nullptr);
    const PreRead locked = RunOn(path);
    CloseFileShared(writer);
    EXPECT_EQ(locked.demo, 0);
}

}  // namespace
