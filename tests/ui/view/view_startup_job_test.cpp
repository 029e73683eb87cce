// The controller started offscreen in demo mode with a job file on its command line: the
// view's timer starts the job once start-up is done, the demo ticker's UM_TICK is all that
// moves the engine, the replay follows it and the job's end saves the final position.
#include <chrono>
#include <fstream>
#include <string>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_startup.h"
#include "startup/startup.h"
#include "ui/application_fixture.h"
#include "motion/display/display_replay.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/core/view/message_list.h"
#include "ui/core/view/replay_screen.h"
#include "ui/core/view/view_timer.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// A straight-move file of the corpus, copied under a name without the dashes start-up
// takes out of the command line.
constexpr char kCorpusJob[] = "ugs-Xtinys-crlf.nc";
constexpr char kJobName[] = "Xtinys.nc";

std::string PositionLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("POS=", 0) == 0) return line;
    }
    return "";
}

class ViewStartupJobTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC"));
        std::filesystem::copy_file(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/corpus/gcode/" + kCorpusJob,
                                   folder_ / (std::string("machine/") + kJobName));
        options_.startup.commandLine = kJobName;
    }
};

TEST_F(ViewStartupJobTest, AJobOnTheCommandLineRunsToItsEndAndSavesTheFinalPosition) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    ASSERT_EQ(g_DemoFlag, 1);
    EXPECT_EQ(g_StartupPhase.load(), 1) << "the first update ran";
    EXPECT_EQ(g_StartupJobFile.state, 1) << "pending until the timer's first tick";
    std::filesystem::remove(folder_ / "machine/CNC.POS");

    EXPECT_TRUE(ProcessEventsUntil([] { return g_StartupJobFile.state == 2; })) << "the timer starts it";
    EXPECT_TRUE(ProcessEventsUntil([] { return g_JobThread.load() == nullptr && g_JobThreadAlive.load() == 0; }))
        << "the job ends and the view drops its thread";
    EXPECT_EQ(g_StartupJobFile.state, 2) << "it starts once";
    EXPECT_GT(g_TickerThreadAlive.load(), 0) << "the ticker drove the engine";
    EXPECT_GE(g_StartupPhase.load(), 2) << "the replay found nothing pending";

    // The file's facts: units mm, END X=1.0000 Y=0.0000 Z=0.0000.
    EXPECT_EQ(PositionLine(folder_ / "machine/CNC.POS"), "POS=X1.000000Y0.000000Z0.000000");
    EXPECT_EQ(g_ShownLine.load(), 6) << "the replay reached the job's last line";
    bool lastLineShown = false;
    for (int i = 0; i < g_MessageLines.Count(); ++i) lastLineShown |= g_MessageLines.Text(i) == "G1 X1";
    EXPECT_TRUE(lastLineShown) << "the job's lines reached the message list";

    application.Frame()->close();
    EXPECT_EQ(application.Exit(), 1);
    EXPECT_EQ(g_TickerThreadAlive.load(), 0) << "the ticker ended with the window";
}

// The command line's name is the job's: "a-1.tap" runs that file, not "A1.TAP" beside it.
TEST_F(ViewStartupJobTest, TheCommandLineNamesTheJobAsWritten) {
    folder_.Write("machine/a-1.tap", "G1 X2 F600\n");
    folder_.Write("machine/A1.TAP", "G1 X3 F600\n");
    options_.startup.commandLine = "a-1.tap";
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    std::filesystem::remove(folder_ / "machine/CNC.POS");
    EXPECT_TRUE(ProcessEventsUntil([] { return g_StartupJobFile.state == 2; }));
    EXPECT_TRUE(ProcessEventsUntil([] { return g_JobThread.load() == nullptr && g_JobThreadAlive.load() == 0; }));
    EXPECT_EQ(PositionLine(folder_ / "machine/CNC.POS"), "POS=X2.000000Y0.000000Z0.000000");
    application.Frame()->close();
    EXPECT_EQ(application.Exit(), 1);
}

TEST_F(ViewStartupJobTest, WithoutTicksTheEngineNeverMovesTheJob) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    application.Frame()->View()->StopWorkerThreads();
    EXPECT_TRUE(ProcessEventsUntil([] { return g_StartupJobFile.state == 2; }));
    // With ticks the whole job takes a fraction of this.
    const auto waited = std::chrono::steady_clock::now() + 1s;
    ProcessEventsUntil([&] { return std::chrono::steady_clock::now() > waited; });
    EXPECT_NE(g_JobThread.load(), nullptr) << "the job waits for the engine";
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::AxisPosition, 0), 0) << "nothing else steps it";

    application.Frame()->SetQuitQuestion([] { return true; });
    application.Frame()->close();
    application.Exit();
}

}  // namespace
}  // namespace uitest
