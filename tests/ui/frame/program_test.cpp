// The controller program itself, run as a child process in a program folder on the
// offscreen screen: it starts, a second start reaches it and ends at once, SIGTERM ends it
// having saved CNC.POS, also in the middle of a job, and a kill in a job is told at the
// next start.
#include <cmath>
#include <string>

#include <QListWidget>
#include <QTest>

#include "data/shared/shared_fields.h"
#include "data/texts/messages.h"
#include "ui/core/jobs/run_control_commands.h"
#include "ui/panels/colour_controls.h"
#include "ui/program_fixture.h"
#include "ui/view/command_window.h"

namespace uitest {
namespace {

TEST_F(ProgramTest, ASecondStartEndsAndSigtermSavesTheMachineState) {
    const pid_t first = StartProgram();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForStart()) << "last line: " << LastLogLine();

    const pid_t second = StartProgram();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForEnd(second), 1) << "the second start ends by itself";
    EXPECT_EQ(LastLogLine(), "Checking for Morvex instances already running...");
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first one runs on";

    std::filesystem::remove(folder_ / "machine/CNC.POS");
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(first), 1) << "a clean exit";
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/CNC.POS"));
}

// The Z of POS= in CNC.POS, in millimetres; NaN without one.
double ProgramSavedZ(const std::string& positions) {
    const std::size_t at = positions.find("\nPOS=");
    const std::size_t z = at == std::string::npos ? at : positions.find('Z', at);
    return z == std::string::npos ? std::nan("") : std::strtod(positions.c_str() + z + 1, nullptr);
}

// SIGTERM to the program while its job moves: no box waits for an answer, the job is
// stopped where it is, and the program saves that place and exits.
TEST_F(ProgramTest, SigtermDuringAJobStopsItSavesThePositionAndExitsWithoutABox) {
    folder_.Write("machine/SQUARE.TAP", ReadExample("SQUARE.TAP"));
    const pid_t program = StartProgram({.job = "SQUARE.TAP"});
    ASSERT_GT(program, 0);
    ASSERT_TRUE(WaitForStart()) << "last line: " << LastLogLine();
    // The job is on file as started once it runs; it moves for seconds after that.
    for (int round = 0; round < 2000 && ReadFile("RESTART.POS").find("SQUARE.TAP") == std::string::npos; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(ReadFile("RESTART.POS").find("SQUARE.TAP"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(program), 1) << "a clean exit, no box waiting";
    const std::string positions = ReadFile("CNC.POS");
    // The job ends at Z5: a program that ran the job on before it went would save that.
    EXPECT_GT(std::abs(ProgramSavedZ(positions) - 5.0), 0.5) << "stopped mid-job, not run on to its end: " << positions;
}

constexpr char kProgramUnfinishedJob[] = "The last job did not end - the position may be wrong";

// The lines of the started application's message list.
QStringList ProgramListLines(MorvexApplication& application) {
    QStringList lines;
    const auto* list = application.Frame()->View()->CommandWindow().List();
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines;
}

// The program killed during a job: the next start says in one red line that the last job
// did not end. A job stopped by Esc and a normal exit leave no such line.
TEST_F(ProgramTest, AStartAfterAKillDuringAJobSaysTheLastJobDidNotEnd) {
    folder_.Write("machine/SQUARE.TAP", ReadExample("SQUARE.TAP"));
    const pid_t program = StartProgram({.job = "SQUARE.TAP"});
    ASSERT_GT(program, 0);
    ASSERT_TRUE(WaitForStart()) << "last line: " << LastLogLine();
    for (int round = 0; round < 2000 && ReadFile("RESTART.POS").find("RUNNING=1") == std::string::npos; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(ReadFile("RESTART.POS").find("RUNNING=1"), std::string::npos) << "the job runs";
    ASSERT_EQ(kill(program, SIGKILL), 0);
    EXPECT_EQ(WaitForEnd(program), 128 + SIGKILL);

    {
        MorvexApplication next(options_);
        ASSERT_TRUE(next.Start());
        ASSERT_TRUE(ProcessEventsUntil([&] { return ProgramListLines(next).contains(kProgramUnfinishedJob); }))
            << ProgramListLines(next).join(" | ").toStdString();
        const auto* list = next.Frame()->View()->CommandWindow().List();
        const auto rows = list->findItems(kProgramUnfinishedJob, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]->data(kLineColourRole).toUInt(), static_cast<unsigned>(app::kColourRed));
        // A job run to a stop, then a normal exit.
        next.Frame()->View()->CommandWindow().Edit()->setText("SQUARE.TAP");
        QTest::keyClick(next.Frame()->View()->CommandWindow().Edit(), Qt::Key_Return);
        ASSERT_TRUE(ProcessEventsUntil([] { return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::QueueRunFlag) > 0; }));
        QTest::keyClick(next.Frame()->View()->CommandWindow().Edit(), Qt::Key_Escape);
        ASSERT_TRUE(ProcessEventsUntil([] { return g_JobThread.load() == nullptr && uicore::g_ViewJobsRunning == 0; }));
        // The list comes back at the next start: only a new report may show the line there.
        next.Frame()->View()->CommandWindow().ClearMessageList();
        next.Frame()->close();
        next.Exit();
    }
    ResetController();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    MorvexApplication again(options_);
    ASSERT_TRUE(again.Start());
    int passes = 0;
    ProcessEventsUntil([&] { return ++passes > 200; });
    EXPECT_FALSE(ProgramListLines(again).contains(kProgramUnfinishedJob)) << "the stopped job ended";
    again.Frame()->close();
    again.Exit();
    ResetController();
}

}  // namespace
}  // namespace uitest
