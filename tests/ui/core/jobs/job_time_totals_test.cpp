// The job time log read back: hand-written logs give known totals (quoted names, the
// hour -1 of daylight saving, long lines read in pieces); the totals box's text; and the
// maintenance commands that the running total makes due, one per pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "data/settings/delayed_command_marks.h"
#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/jobs/time_totals.h"

namespace uicore {
namespace {

// 2026-03-04 05:06:07 UTC.
constexpr std::int64_t kTotalsMorning = 1772600767;

// Holds a time zone for its lifetime. Guards can be nested: the daylight saving test sets its own
// inside the fixture's, and the inner one, destroyed first, puts UTC0 back.
class TotalsZoneGuard {
public:
    explicit TotalsZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // The text behind getenv may change with the setenv below, so it is copied before that.
        if (had_) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TotalsZoneGuard() {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

// A line of 2,527 characters whose second piece (from character 1,999) reads as a job
// line of its own.
std::string LongLine() {
    // This head, a comma and the run of nines fill exactly 1,999 characters, so the Y starts the
    // second piece. The pieces add 0:10 + 0:20 and 1:00 + 2:00, which makes 210 seconds running
    // and 140 cutting.
    const std::string head = "X.TAP,0,1,05:00:01, 03-04-26,OK,0:10,0:20,0:00,0.0000";
    return head + "," + std::string(1999 - head.size() - 1, '9') + "Y,0,0,a, b,OK,1:00,2:00,0:00" +
           [] {
               std::string columns;
               for (int i = 0; i < 100; ++i) columns += ",0:00";
               return columns;
           }();
}

// Writes a log by hand and has the global g_InfoLog total it. That object and the delayed command
// marks outlive a test, so they are reset here and the log's clock is set to a fixed time.
class JobTimeTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_LogEnabled = 1;
        g_LogFileName = "log.csv";
        g_InfoLog.Reset();
        g_InfoLog.SetClock([] { return kTotalsMorning; });
    }
    void TearDown() override {
        g_ProgramFolder[0] = '\0';
        g_LogEnabled = 0;
        g_LogFileName.clear();
        g_InfoLog.Reset();
        g_InfoLog.SetClock({});
        // A count left above 0 would let a later test run this one's maintenance commands.
        g_DelayedCommandCount = 0;
        ResetDelayedCommandMarks();
    }
    struct Totals {
        int result, active, running, cutting;
    };
    // Replaces the whole log, so each call totals its own text and nothing from the call before.
    Totals Read(const std::string& log) {
        folder_.Write("log.csv", log);
        Totals t{};
        t.result = g_InfoLog.ReadTimeTotals(t.active, t.running, t.cutting);
        return t;
    }

    TotalsZoneGuard zone_{"UTC0"};
    testing_support::TempFolder folder_;
};

TEST_F(JobTimeTotalsTest, HandWrittenLogsGiveKnownTotals) {
    const std::string header = "File Name, Minutes, Seconds, Time, Date, Status, Rapid, Feed, Laser, Axis 1\r\n";
    // Active adds up the spans from Starting to Exiting. Running is rapid plus feed of the job
    // lines, and cutting is feed alone; the laser column enters neither.
    struct Case {
        const char* what;
        std::string log;
        int active, running, cutting;
    };
    // In the first case running is 30 + 60 + 15 + 30 = 135 and cutting 60 + 30 = 90. Seconds of 60
    // are taken as they stand, so 1:60 is 120. The open start at 05:00:00 runs to the clock's
    // 05:06:07, which adds 367 to the 30 before it, and its small first letter does not matter.
    // After the malformed 05:20 the next Exiting has no start left to pair with.
    const Case cases[] = {
        {"quoted names and statuses",
         "Starting, 05:00:00, 03-04-26\r\n" + header +
             "\"A, B.TAP\",1,30,05:01:30, 03-04-26,OK,0:30,1:00,0:00,0.0000\r\n"
             "PLAIN.TAP,0,45,05:02:15, 03-04-26,\"Error, x\",0:15,0:30,0:10\r\n"
             "Exiting, 06:00:00, 03-04-26\r\n",
         3600, 135, 90},
        {"line feeds alone", "Starting, 05:00:00, 03-04-26\nA.TAP,0,5,05:00:05, 03-04-26,OK,1:60,0:05,0:00\nExiting, 05:01:00, 03-04-26\n",
         60, 125, 5},
        {"two starts in a row: the first forgotten",
         "Starting, 05:00:00, 03-04-26\r\nStarting, 05:10:00, 03-04-26\r\nExiting, 05:20:00, 03-04-26\r\n", 600, 0, 0},
        {"a start still running counts to now",
         "Starting, 04:00:00, 03-04-26\r\nExiting, 04:00:30, 03-04-26\r\nstarting, 05:00:00, 03-04-26\r\n", 30 + 367, 0, 0},
        {"a malformed time forgets the start",
         "Starting, 05:00:00, 03-04-26\r\nExiting, 05:20, 03-04-26\r\nExiting, 05:30:00, 03-04-26\r\n", 0, 0, 0},
        {"a last line without its end is not used",
         "Starting, 05:00:00, 03-04-26\r\nExiting, 05:00:10, 03-04-26\r\nJ.TAP,0,1,05:00:01, 03-04-26,OK,5:00,5:00,0:00", 10,
         0, 0},
        {"a line over 1,999 characters is read in pieces",
         "Starting, 05:00:00, 03-04-26\r\n" + LongLine() + "\r\nExiting, 05:00:40, 03-04-26\r\n", 40, 210, 140},
        {"time columns that do not parse are skipped",
         "A.TAP,0,5,05:00:05, 03-04-26,OK,x:10,0:05,0:00\r\nB.TAP,0,5\r\nC.TAP,0,5,05:00:05, 03-04-26,OK,0:10,0:05\r\n", 0, 15,
         5},
    };
    for (const Case& c : cases) {
        const Totals t = Read(c.log);
        EXPECT_EQ(t.result, 1) << c.what;
        EXPECT_EQ(t.active, c.active) << c.what;
        EXPECT_EQ(t.running, c.running) << c.what;
        EXPECT_EQ(t.cutting, c.cutting) << c.what;
    }
}

TEST_F(JobTimeTotalsTest, TheDaylightSavingHourMinusOnePairsAcrossMidnight) {
    TotalsZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    g_InfoLog.SetClock([] { return std::int64_t{1782945000}; });  // 2 July 2026, 00:30 summer time
    // The hour -1 on 2 July is 23:15 on 1 July, so the span from 22:45 is 30 minutes. Read as a
    // positive hour, it would not pair.
    const Totals t = Read("Starting, 22:45:00, 07-01-26\r\nExiting, -1:15:00, 07-02-26\r\n");
    EXPECT_EQ(t.active, 30 * 60);
    EXPECT_EQ(LogTimeText(1782945000), "-1:30:00, 07-02-26");
}

TEST_F(JobTimeTotalsTest, NoTotalsWithTheLogOffOrUnreadable) {
    // Starting from -1 shows whether a refused read touches the result; 0 would look like a real
    // total.
    int active = -1, running = -1, cutting = -1;
    EXPECT_EQ(g_InfoLog.ReadTimeTotals(active, running, cutting), 0) << "no file";
    folder_.Write("log.csv", "Starting, 05:00:00, 03-04-26\r\n");
    g_LogEnabled = 0;
    EXPECT_EQ(g_InfoLog.ReadTimeTotals(active, running, cutting), 0);
    EXPECT_EQ(active, -1);
}

TEST(TimeTotalsText, WholeHoursMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Hours do not wrap at 24: 90061 is 25 times 3600, plus 60, plus 1. Negative totals show as
    // zero.
    const Case cases[] = {{90061, "25:01:01"}, {0, "0:00:00"}, {-5, "0:00:00"}, {59, "0:00:59"}, {3600, "1:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(TotalTimeText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(TimeTotalsText(90061, 3600, 61), "Active - 25:01:01\nRunning - 1:00:00\nCutting - 0:01:01");
}

TEST_F(JobTimeTotalsTest, MaintenanceCommandsDueTogetherRunOnePerPass) {
    // Rapid 1:00 and feed 2:00 make three minutes of running, which passes both limits set below.
    folder_.Write("log.csv", "A.TAP,3,0,05:00:05, 03-04-26,OK,1:00,2:00,0:00\r\n");
    g_DelayedCommandCount = 2;
    std::snprintf(g_DelayedCommands[0], sizeof g_DelayedCommands[0], "%s", "OIL.TAP");
    std::snprintf(g_DelayedCommands[1], sizeof g_DelayedCommands[1], "%s", "L1 P2");
    g_DelayedCommandMinutes[0] = 1;
    g_DelayedCommandMinutes[1] = 2;
    std::vector<std::string> submitted;
    const auto submit = [&](std::string_view text) { submitted.emplace_back(text); };

    // A busy pass submits nothing and leaves the marks alone, so both commands are still due
    // afterwards.
    EXPECT_FALSE(RunMaintenanceFiles(true, submit)) << "busy";
    // An entry is due when the running minutes have grown by at least its limit since its mark.
    // The first pass submits OIL.TAP, sets its mark to 3 and stops. In the second, 3 - 3 is under
    // 1, so the scan gets to the next entry, where 3 - 0 reaches 2. The third finds nothing due.
    EXPECT_TRUE(RunMaintenanceFiles(false, submit));
    EXPECT_TRUE(RunMaintenanceFiles(false, submit));
    EXPECT_FALSE(RunMaintenanceFiles(false, submit));
    EXPECT_EQ(submitted, (std::vector<std::string>{"OIL.TAP", "L1 P2"}));
    EXPECT_EQ(g_DelayedCommandMarks[0], 3);
    EXPECT_EQ(g_DelayedCommandMarks[1], 3);

    // The log was cleared and has run one minute since: the marks start again from 0.
    folder_.Write("log.csv", "A.TAP,1,0,05:00:05, 03-04-26,OK,0:00,1:00,0:00\r\n");
    // One minute is below the mark of 3, so the count starts from 0 and reaches the limit of 1
    // again.
    EXPECT_TRUE(RunMaintenanceFiles(false, submit));
    EXPECT_EQ(submitted.back(), "OIL.TAP");
    EXPECT_EQ(g_DelayedCommandMarks[0], 1);
    EXPECT_EQ(g_DelayedCommandMarks[1], 3) << "the scan stopped before the second entry";

    folder_.Write("log.csv", "A.TAP,0,59,05:00:05, 03-04-26,OK,0:00,0:59,0:00\r\n");
    // With the marks at 0, the 59 seconds alone decide: they make no whole minute.
    ResetDelayedCommandMarks();
    EXPECT_FALSE(RunMaintenanceFiles(false, submit)) << "under a minute of running time";
}

}  // namespace
}  // namespace uicore
