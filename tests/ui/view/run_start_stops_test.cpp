// Stops and pauses asked for around a run's start, in the running controller, many times
// over: at start-up; by Esc, Space, a machine input's pause or a pendant's stop while the
// last job's end is still being written; by Esc or a pendant's stop right after Run. A
// request belongs to the run it was made for: every run either runs its lines or says why.
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "jobs/job_thread.h"
#include "jobs/job_time_hooks.h"
#include "motion/run_control.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/view/input_monitor.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

constexpr char kStartStopJob[] = "G0 X1\nG0 X2\nG0 Y1\n";
// The job's last line and where it leaves the first axis, in millimetres.
constexpr char kStartStopLastLine[] = "G0 Y1";
constexpr double kStartStopEndX = 2.0;
constexpr int kStartStopRounds = 12;

// Holds the job thread in its end, after the ring was emptied and before the view hears
// of it, until the test has done what it does there.
class JobEndGate {
public:
    JobEndGate() : original_(g_JobTimeHooks.writeJobLine) {
        s_Gate = this;
        g_JobTimeHooks.writeJobLine = [] { s_Gate->Hold(); };
    }
    ~JobEndGate() {
        g_JobTimeHooks.writeJobLine = original_;
        s_Gate = nullptr;
    }
    bool Reached() const { return reached_.load() != 0; }
    void Release() { released_ = 1; }
    void Rearm() { reached_ = released_ = 0; }

private:
    void Hold() {
        reached_ = 1;
        for (int i = 0; i < 5000 && released_.load() == 0; ++i) std::this_thread::sleep_for(1ms);
        if (original_ != nullptr) original_();
    }
    static inline JobEndGate* s_Gate = nullptr;
    void (*original_)() = nullptr;
    std::atomic<int> reached_{0};
    std::atomic<int> released_{0};
};

class RunStartStopsTest : public RunStopTest {
protected:
    void BeforeStart() override {
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "LOGFILE=JOBLOG.TXT\n");
        folder_.Write("machine/STEPS.TAP", kStartStopJob);
    }
    // Lines shown since `from`.
    QStringList LinesSince(int from) const { return ListLines().mid(from); }
    // The list holds a bounded number of lines: each run is read from an empty list.
    int ClearedList() {
        View()->CommandWindow().ClearMessageList();
        return 0;
    }
    // The run that starts from the command line now either ran its lines to the end or
    // said why not; "ran" tells which.
    void ExpectRanOrSaidWhy(int listedBefore, bool& ran, const std::string& what) {
        ASSERT_TRUE(UntilJobsEnded()) << what << ": the run never ended: " << LinesSince(listedBefore).join(" | ").toStdString();
        const QStringList shown = LinesSince(listedBefore);
        ran = shown.contains(kStartStopLastLine) && std::abs(XSteps() - kStartStopEndX * g_StepsPerUnit[0]) <= 1.0;
        bool saidWhy = false;
        for (const QString& line : shown) saidWhy = saidWhy || line.startsWith("Aborted - ") || line == "Pausing...";
        EXPECT_TRUE(ran || saidWhy) << what << ": " << shown.join(" | ").toStdString() << " (X " << XSteps() << " steps)";
    }
    // Back at X0 Y0 for the next round, by a run of its own.
    void Home() {
        TypeAndRun("G0 X0 Y0");
        ASSERT_TRUE(UntilJobsEnded());
        ASSERT_EQ(XSteps(), 0);
    }
    // Runs STEPS.TAP to its end, doing `atEnd` while the job thread writes its end.
    void RunWithEndAction(const std::function<void()>& atEnd) {
        JobEndGate gate;
        TypeAndRun("STEPS.TAP");
        ASSERT_TRUE(ProcessEventsUntil([&] { return gate.Reached(); }));
        ASSERT_NE(g_JobThread.load(), nullptr) << "the view has not heard of the end yet";
        atEnd();
        gate.Release();
        ASSERT_TRUE(UntilJobsEnded());
    }
};

// A stop from start-up (a device that stopped before any job ran) does not hold the ring
// for good: the first run runs.
TEST_F(RunStartStopsTest, AStopFromStartUpStopsNoLaterRun) {
    Watchdog watchdog(120s);
    RequestStop(1);
    ProcessEventsFor(50);
    const int listed = ClearedList();
    TypeAndRun("STEPS.TAP");
    bool ran = false;
    ExpectRanOrSaidWhy(listed, ran, "first run");
    EXPECT_TRUE(ran) << "the stop belonged to no run";
}

// A request made while the last job's end is still being written belongs to that job:
// Esc, Space, a machine input's pause (as the input monitor posts it) and a pendant's
// stop from its own thread. The next run runs its lines, every time.
TEST_F(RunStartStopsTest, ARequestAtAJobsEndLeavesTheNextRunAlone) {
    Watchdog watchdog(300s);
    struct EndRequest {
        const char* name;
        std::function<void()> make;
    };
    const EndRequest requests[] = {
        {"Esc", [this] { Key(Qt::Key_Escape); }},
        {"Space", [this] { Key(Qt::Key_Space); }},
        {"input pause",
         [] {
             uicore::g_InputEventPending = 1;
             platform::GetViewPost().Post(view::UM_INPUT_EVENT, 0, uicore::kInputPause);
             ProcessEventsUntil([] { return uicore::g_InputEventPending.load() == 0; });
         }},
        {"pendant stop", [] { std::thread([] { RequestStop(1); }).join(); }},
    };
    for (const EndRequest& request : requests) {
        for (int round = 0; round < kStartStopRounds / 4; ++round) {
            const std::string what = std::string(request.name) + " round " + std::to_string(round);
            RunWithEndAction(request.make);
            Home();
            const int listed = ClearedList();
            TypeAndRun("STEPS.TAP");
            bool ran = false;
            ExpectRanOrSaidWhy(listed, ran, what);
            EXPECT_TRUE(ran) << what << ": the request belonged to the run before";
            Home();
        }
    }
}

// A stop asked for right after Run belongs to the run that starts: it stops it, and the
// run says so, whether the stop comes from the keyboard or from another thread (a
// pendant's or a device's stop).
TEST_F(RunStartStopsTest, AStopRightAfterRunStopsThatRunAndSaysSo) {
    Watchdog watchdog(300s);
    struct Way {
        const char* name;
        std::function<void()> stop;
    };
    const Way ways[] = {
        {"Esc", [this] { Key(Qt::Key_Escape); }},
        {"device", [] { std::thread([] { RequestStop(1); }).join(); }},
    };
    for (const Way& way : ways) {
        for (int round = 0; round < kStartStopRounds / 2; ++round) {
            const std::string what = std::string(way.name) + " round " + std::to_string(round);
            const int listed = ClearedList();
            TypeAndRun("STEPS.TAP");
            way.stop();
            bool ran = true;
            ExpectRanOrSaidWhy(listed, ran, what);
            EXPECT_FALSE(ran) << what << ": the stop was lost";
            EXPECT_TRUE(LinesSince(listed).contains("Aborted - Aborted By User")) << what;
            Home();
        }
    }
}

}  // namespace
}  // namespace uitest
