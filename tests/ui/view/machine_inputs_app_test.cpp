// The machine's inputs in the running controller on the simulated card: the input
// monitor reads the card's status lines through the real debounce, and its events pause,
// continue and start jobs through the view.
#include <cstdlib>
#include <string>

#include "data/settings/settings_runtime.h"
#include "platform/cardsim/sim_card.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/view/input_monitor.h"
#include "ui/core/view/view_timer.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// Takes demo mode out of the sample settings, so that the controller runs on the simulated card,
// then raises that card's input lines and watches what the view does. BeforeStart must set the
// variable, the settings and the clock option before the controller comes up. Each test waits for
// the start-up phase in which the monitor listens before its first press. Results are read from
// the message list, the run state and the X step count.
std::string InputsWithoutDemoMode(std::string settings) {
    for (size_t at = settings.find("DEMOMODE="); at != std::string::npos; at = settings.find("DEMOMODE=")) {
        const size_t end = settings.find('\n', at);
        // Erases the whole line with its newline: in "A=1\nDEMOMODE=1\nB=2" the match is at 4 and
        // the newline at 14, so 11 characters go. A last line without a newline is erased to the
        // end of the text.
        settings.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return settings;
}

// Bits 0, 1 and 2 match B0, B1 and B2 in the AUXIN lines written by BeforeStart; change them
// together.
constexpr std::uint32_t kPauseLine = 1u << 0;
constexpr std::uint32_t kContinueLine = 1u << 1;
constexpr std::uint32_t kStartLine = 1u << 2;

class MachineInputsTest : public RunStopTest {
protected:
    void BeforeStart() override {
        setenv(cardsim::kSimCardVariable, "1", 1);
        folder_.Write("machine/MORVEX.INI", InputsWithoutDemoMode(ReadExample("MORVEX.INI")) +
                                                "AUXIN=C1 P0 B0 F102 M\"Pause\"\n"
                                                "AUXIN=C2 P0 B1 F103 M\"Continue\"\n"
                                                "AUXIN=C3 P0 B2 F110 M\"Start\"\n");
        options_.startup.cardClockByHand = false;
    }
    void TearDown() override {
        // The controller is shut down while the variable is still set; only then is it removed, so
        // that later tests in this process don't inherit it.
        RunStopTest::TearDown();
        unsetenv(cardsim::kSimCardVariable);
    }
    static void Lines(std::uint32_t lines) { cardkit::SimulatedCard()->SetInputLines(lines); }
    // A press of the line until the view has acted on it, then its release.
    template <class Acted>
    bool Press(std::uint32_t line, Acted acted) {
        Lines(line);
        // The result is kept so that the line drops even when the wait fails. The pending event
        // must then clear before another press.
        const bool done = ProcessEventsUntil(acted);
        Lines(0);
        return done && ProcessEventsUntil([] { return uicore::g_InputEventPending.load() == 0; });
    }
    bool PressUntilShown(std::uint32_t line, const QString& notice) {
        return Press(line, [&] { return ListLines().contains(notice); });
    }
    bool UntilMonitorListens() {
        return ProcessEventsUntil([] { return g_StartupPhase.load() == 3; });
    }
};

TEST_F(MachineInputsTest, APauseInputPausesAJobAndAContinueInputResumesIt) {
    Watchdog watchdog(120s);
    ASSERT_EQ(g_DemoFlag, 0);
    ASSERT_EQ(g_InputMonitorThreadAlive.load(), 1);
    ASSERT_TRUE(UntilMonitorListens());
    TypeAndRun("G1 X200 F300");
    ASSERT_TRUE(UntilRingRuns());

    ASSERT_TRUE(PressUntilShown(kPauseLine, "Pausing Signal On..."));
    ASSERT_TRUE(ProcessEventsUntil([] { return Block(shm::RunState) >= 10; })) << "the engine comes to rest";
    // Taken only once the engine rests, as steps made while slowing down would spoil the
    // comparison.
    const int pausedAt = XSteps();
    ProcessEventsFor(50);
    EXPECT_EQ(XSteps(), pausedAt);

    ASSERT_TRUE(PressUntilShown(kContinueLine, "Continuing Signal On..."));
    ASSERT_TRUE(ProcessEventsUntil([pausedAt] { return XSteps() > pausedAt + 100; })) << "the job moves on";
    Key(Qt::Key_Escape);
    ASSERT_TRUE(UntilJobsEnded());
}

TEST_F(MachineInputsTest, AStartInputRunsTheCommandLine) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilMonitorListens());
    QTest::keyClicks(Edit(), "G1 X1 F600");
    // A short job may be over between two checks, so steps already made count as a start too.
    ASSERT_TRUE(Press(kStartLine, [] { return uicore::g_ViewJobsRunning > 0 || XSteps() > 0; }));
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_TRUE(ProcessEventsUntil([] { return XSteps() == 200; }));
}

}  // namespace
}  // namespace uitest
