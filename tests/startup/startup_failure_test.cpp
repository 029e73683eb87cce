// Starts that fail: each ends with its box's exact text, startup.log's last line naming
// the step, and an exit that takes down only what was brought up.
#include <filesystem>
#include <functional>
#include <vector>

#include "data/settings/settings_startup.h"
#include "motion/cardlink/card_link.h"
#include "motion/state.h"
#include "platform/cardsim/sim_card.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

// Makes start-up fail at chosen steps, then checks the box shown, the last log line and what the
// exit undoes. A FailureCase pairs a function that arranges the fault with the expected results,
// and the table test takes its rows one after another through arrange, Start, the checks and Exit
// on a single fixture. The remaining tests look closer at the boxes shown, the buffers and the log
// file. Rows share one temporary folder, so files written by one are still there for the next.
class StartupFailureTest;

// arrange takes the fixture by reference, which needs only the class's name, so this struct can
// stand before the class itself.
struct FailureCase {
    const char* name;
    std::function<void(StartupFailureTest&)> arrange;
    const char* box;
    const char* lastLogLine;
    std::vector<uint32_t> exitMessages;
    bool machineStateLoaded;  // the exit then writes CNC.POS back
};

// The rows' functions hold a StartupFailureTest&, and C++ does not let a test's own derived class
// reach protected members through a base reference. These public forwarders open what the rows
// need; FitSimCard is static, so they can call it directly.
class StartupFailureTest : public StartupTest {
public:
    void UseFolder(const std::string& name) { UseProgramFolder(name); }
    void Write(const std::string& name, const std::string& text) { WriteFile(name, text); }
    // Replaces the folder SetUp chose, so it has to run after SetUp and before Start uses
    // options_.
    void UseOldPlugin() { options_.pluginFolder = std::string(MORVEX_BIN_DIR) + "/old_version"; }
};

TEST_F(StartupFailureTest, EachFailingStepShowsItsBoxAndLogsItsStep) {
    // Row order matters. The missing-settings row must precede those that write MORVEX.INI into
    // "machine", and the row that leaves a CNC.POS there comes last, since a later row in that
    // folder would find the file and fail its absence check.
    const std::vector<FailureCase> cases = {
        {"settings file missing", [](StartupFailureTest&) { FitSimCard(); },
         "Could not find configuration file Morvex.ini.\nThe program will not run without this file.",
         "Checking for demo mode and valid timer card setup...\n", {}, false},
        {"temporary program that cannot be opened",
         [](StartupFailureTest& t) {
             t.UseFolder("taken");
             t.Write("MORVEX.INI", kDemoIni);
             // A folder that already bears the file's name makes opening the file fail. The
             // relative name works because UseFolder made the program folder current.
             std::filesystem::create_directory("CNC.TMP");
         },
         "Could not open the temporary program file CNC.TMP.\n"
         "Check that the program folder can be written and that no other program uses it.",
         "Opening temporary files...\n", {kKpFreeSharedBlock, kKpFreeMotionQueue}, false},
        {"blank in the folder name",
         [](StartupFailureTest& t) {
             t.UseFolder("with blank");
             t.Write("MORVEX.INI", kDemoIni);
         },
         "The Morvex program directory name can not include spaces.\n"
         "Please rename the program directory or install to a new location.",
         "Checking main program directory...\n", {kKpFreeSharedBlock, kKpFreeMotionQueue}, false},
        {"plug-in of another release",
         [](StartupFailureTest& t) {
             t.Write("MORVEX.INI", kDemoIni);
             t.UseOldPlugin();
         },
         "The driver that was found does not match the application version number.",
         "Checking device driver version...\n", {}, false},
        {"card that never identifies",
         [](StartupFailureTest& t) {
             t.Write("MORVEX.INI", kCardIni);
             FitSimCard(cardsim::kFaultNeverIdentify);
         },
         "Could not initialize the Pic33 chip.", "Pic33 init failed.\n",
         {kKpShutdownCard, kKpFreeSharedBlock, kKpFreeMotionQueue}, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test has already called SetUp once and will call TearDown after the last row, so
        // each row closes the previous set-up and opens its own. Neither clears prompt_, which is
        // why the checks below look at the last box.
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(Start());
        const auto boxes = prompt_.Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, c.box);
        EXPECT_EQ(boxes.back().caption, "Error");
        EXPECT_FALSE(boxes.back().style.ownedByMainWindow);
        ASSERT_FALSE(LogLines().empty());
        EXPECT_EQ(LogLines().back(), c.lastLogLine);
        EXPECT_TRUE(screen_.calls.empty()) << "no splash, no window";

        // Drops what Start sent, so that the next call returns the exit's messages alone.
        TakeMessages();
        EXPECT_EQ(Exit(), 1);
        EXPECT_EQ(TakeMessages(), c.exitMessages) << "only what was brought up is taken down";
        EXPECT_FALSE(g_DriverLink.IsOpen());
        EXPECT_EQ(std::filesystem::exists(programFolder_ + "/CNC.POS"), c.machineStateLoaded)
            << "a state never loaded is never written";
    }
}

// Without its settings file the start ends on that box alone: no card question first.
TEST_F(StartupFailureTest, AMissingSettingsFileIsToldBeforeTheCardQuestion) {
    // Should a card question appear after all, an answer is ready for it, and its text would then
    // break the exact comparison of box texts below.
    prompt_.QueueAnswer(platform::BoxAnswer::Ok);
    EXPECT_FALSE(Start());
    const std::vector<std::string> boxes = {
        "Could not find configuration file Morvex.ini.\nThe program will not run without this file."};
    EXPECT_EQ(BoxTexts(), boxes);
    EXPECT_EQ(g_DemoFlag, 0);
    EXPECT_FALSE(g_DriverLink.IsOpen());
    EXPECT_EQ(Exit(), 1);
}

TEST_F(StartupFailureTest, CancelWithoutACardStopsBeforeAnyBuffer) {
    WriteFile("MORVEX.INI", kCardIni);
    prompt_.QueueAnswer(platform::BoxAnswer::Cancel);
    EXPECT_FALSE(Start());
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(LogLines().back(), "Starting Kestra device driver...\n");
    EXPECT_EQ(g_SharedMemory, nullptr);
    EXPECT_EQ(g_MotionRecords, nullptr);
    // The link got as far as asking the plug-in who it is; nothing else was sent before the start
    // ended.
    const std::vector<uint32_t> opened = {kKpIdentify};
    EXPECT_EQ(TakeMessages(), opened);

    EXPECT_EQ(Exit(), 1);
    EXPECT_TRUE(TakeMessages().empty()) << "no flag set, no card step";
    EXPECT_FALSE(g_DriverLink.IsOpen());
}

TEST_F(StartupFailureTest, TheNextStartTruncatesTheLog) {
    EXPECT_FALSE(Start());
    const size_t failedLines = LogLines().size();
    Exit();
    TearDown();
    // SetUp goes back to the same "machine" folder under temp_, so both starts write one
    // startup.log. If the second start appended, the line count would exceed failedLines.
    SetUp();
    EXPECT_FALSE(Start());
    EXPECT_EQ(LogLines().size(), failedLines);
    EXPECT_EQ(LogLines().front(), "Checking operating system version...\n");
}

}  // namespace
}  // namespace startuptest
