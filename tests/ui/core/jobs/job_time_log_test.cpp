// The job time log: its lines on disk (CR LF, quoted names, a column per output, input
// and tool), the running job's clock and accumulation, and the record kept whole while
// the replay accumulates and the job thread ends the job.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/units.h"
#include "data/texts/status_text.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/jobs/job_time_log.h"

namespace uicore {
namespace {

using testing_support::ReadAll;

// 2026-03-04 05:06:07 UTC.
constexpr std::int64_t kMorning = 1772600767;

// Gives one part more than there are separators and keeps empty parts. A text that ends with its
// separator thus ends in an empty part: "a\r\n" split at CR LF gives "a" and "". The line counts
// below rely on this.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Sets the time zone for the life of the object, then puts the old one back. Log times are local,
// so without it the expected texts would depend on the machine.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        // Copied at once, because setenv may overwrite the text that getenv points to.
        if (old != nullptr) saved_ = old;
        had_ = old != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        // An unset TZ and an empty one mean different zones, so the guard remembers which it
        // found.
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

// Runs a CInfoLog of its own against a temporary folder, a shared memory block made for the test
// and a clock the test moves by hand. Log returns the whole file, to which each written line is
// appended.
class JobTimeLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_SharedMemory = buffer_->Block();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_LogEnabled = 1;
        g_LogFileName = "log.csv";
        // With no log folder set, the file goes to the program folder, where Log looks for it.
        g_LogFolder.clear();
        log_.SetClock([this] { return now_.load(); });
        SetJobStatusText({});
    }
    void TearDown() override {
        // The members are destroyed after TearDown, so the global lets go of the block before it
        // is freed.
        g_SharedMemory = nullptr;
        g_ProgramFolder[0] = '\0';
        g_LogEnabled = 0;
        g_LogFileName.clear();
        SetJobStatusText({});
    }
    // Puts all outputs on port 4 and all inputs on port 1, each with a mask of one bit: the first
    // is 1, the second 2, the third 4. Tests then switch them by storing a sum of masks.
    void ConfigureIo(int outputs, int inputs) {
        Store(g_SharedMemory, shm::OutputCount, static_cast<std::uint8_t>(outputs));
        Store(g_SharedMemory, shm::InputCount, static_cast<std::uint8_t>(inputs));
        for (int i = 0; i < outputs; ++i) {
            Store(g_SharedMemory, shm::OutputPort, i, 4);
            Store(g_SharedMemory, shm::OutputBit, i, 1u << i);
        }
        for (int j = 0; j < inputs; ++j) {
            Store(g_SharedMemory, shm::InputPort, j, 1);
            Store(g_SharedMemory, shm::InputBit, j, 1u << j);
        }
    }
    std::string Log() const { return ReadAll(folder_ / "log.csv"); }

    ZoneGuard zone_{"UTC0"};
    testing_support::TempFolder folder_;
    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
    // Atomic, since one test moves the time on its thread while another thread reads it through
    // the clock.
    std::atomic<std::int64_t> now_{kMorning};
    CInfoLog log_;
};

TEST_F(JobTimeLogTest, StartHeaderJobAndExitLinesEndWithCrLf) {
    ConfigureIo(2, 1);
    log_.WriteStartLines(g_SharedMemory, 1);
    log_.BeginJob("C:\\JOBS\\PART.TAP");
    now_ += 125;
    std::string name, time;
    // This ends the job as well as making the texts, so WriteJobLine comes after it and writes the
    // finished record. The 125 seconds give 2 minutes and 5 seconds, and 05:06:07 becomes
    // 05:08:12.
    log_.FormatJobTime(name, time);
    log_.WriteJobLine(g_SharedMemory, 1);
    now_ += 10;
    log_.WriteExitLine();

    const std::vector<std::string> lines = Split(Log(), "\r\n");
    // Four written lines and the empty part after the last CR LF.
    ASSERT_EQ(lines.size(), 5u) << Log();
    EXPECT_EQ(lines[0], "Starting, 05:06:07, 03-04-26");
    const std::vector<std::string> header = Split(lines[1], ", ");
    // Nine fixed columns, six axes, two outputs, one input, and tools 0 to 10 of one changer.
    ASSERT_EQ(header.size(), 9u + 6u + 2u + 1u + 11u);
    EXPECT_EQ(header[9], "Axis 1");
    EXPECT_EQ(header[15], "Output C1");
    EXPECT_EQ(header[17], "Input C1");
    EXPECT_EQ(header[18], "ATC1 T0");
    EXPECT_EQ(header[28], "ATC1 T10");
    // Finding the text at position 0 makes this a test for the start of the line. The date has a
    // blank after its comma, which is why job lines are split at a bare comma and the header at
    // comma and blank.
    EXPECT_EQ(lines[2].rfind("C:\\JOBS\\PART.TAP,2,5,05:08:12, 03-04-26,OK,0:00,0:00,0:00,0.0000,", 0), 0u) << lines[2];
    EXPECT_EQ(Split(lines[2], ",").size(), 15u + 2u + 1u + 11u);
    EXPECT_EQ(lines[3], "Exiting, 05:08:22, 03-04-26");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(name, "C:\\JOBS\\PART.TAP");
    EXPECT_EQ(time, "2 Minute(s) and 5 Second(s)");
}

TEST_F(JobTimeLogTest, ElapsedTimeTextsWithAndWithoutTheLog) {
    struct Case {
        int enabled;
        std::int64_t seconds;
        const char* text;
    };
    // Minutes appear from 60 seconds on and do not roll over into hours: 3725 is 62 times 60 plus
    // 5. The clock runs with the log off too.
    const Case cases[] = {{1, 45, "45 Second(s)"}, {0, 59, "59 Second(s)"}, {0, 60, "1 Minute(s) and 0 Second(s)"},
                          {1, 3725, "62 Minute(s) and 5 Second(s)"}};
    for (const Case& c : cases) {
        g_LogEnabled = c.enabled;
        log_.BeginJob("A.TAP");
        EXPECT_TRUE(log_.JobActive());
        EXPECT_EQ(log_.GetJobStartTime(), now_.load());
        now_ += c.seconds;
        std::string name, time;
        log_.FormatJobTime(name, time);
        EXPECT_FALSE(log_.JobActive());
        EXPECT_EQ(time, c.text);
    }
    g_LogEnabled = 0;
    log_.WriteStartLines(g_SharedMemory, 0);
    log_.WriteJobLine(g_SharedMemory, 0);
    log_.WriteExitLine();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "log.csv")) << "no file without LOGFILE= or LOGDIR=";
}

TEST_F(JobTimeLogTest, NamesAndStatusesHoldingACommaAreQuoted) {
    struct Case {
        const char* name;
        const char* status;
        const char* start;
    };
    // Just the field that holds a comma is quoted; the dash in the arc error needs no quotes.
    // Every job ends three seconds after 05:06:07.
    const Case cases[] = {{"A.TAP", "", "A.TAP,0,3,05:06:10, 03-04-26,OK,"},
                          {"PART, 2.TAP", "Error - Arc Radius", "\"PART, 2.TAP\",0,3,05:06:10, 03-04-26,Error - Arc Radius,"},
                          {"B.TAP", "Aborted - Input 3, Line 4", "B.TAP,0,3,05:06:10, 03-04-26,\"Aborted - Input 3, Line 4\","}};
    for (const Case& c : cases) {
        now_ = kMorning;
        // Lines are appended, so the old file goes first and Log returns this case's line alone.
        std::filesystem::remove(folder_ / "log.csv");
        log_.BeginJob(c.name);
        SetJobStatusText(c.status);
        // The first call in a job only sets the starting point. The second, three seconds later,
        // has an interval to charge, and it goes to feed as the rapid flag is false.
        log_.AccumulateTimes(false, false, g_SharedMemory, 0, -1, -1);
        now_ += 3;
        log_.AccumulateTimes(false, false, g_SharedMemory, 0, -1, -1);
        std::string name, time;
        log_.FormatJobTime(name, time);
        log_.WriteJobLine(g_SharedMemory, 0);
        const std::string line = Log();
        EXPECT_EQ(line.substr(0, std::string(c.start).size()), c.start) << line;
        int active = 0, running = 0, cutting = 0;
        ASSERT_EQ(log_.ReadTimeTotals(active, running, cutting), 1);
        EXPECT_EQ(running, 3) << "the quoted comma does not shift the time columns: " << line;
    }
}

// Three intervals of 10, 20 and 95 seconds are charged, each to the state at the call that closes
// it. Output 1 is on in all three, 125 seconds or 2:05. Feed gets 20 + 95 = 1:55, and the laser
// just the 20.
TEST_F(JobTimeLogTest, AccumulationChargesEachIntervalToTheStateSeenAtItsEnd) {
    ConfigureIo(2, 2);
    Store(g_SharedMemory, shm::OutputActiveLow, 1, 2u);  // output 2 active low
    Store(g_SharedMemory, shm::InputIdlePattern, 1, 2u);  // input 2 idles high
    // No job is active yet, so this call must leave nothing in the record.
    log_.AccumulateTimes(true, false, g_SharedMemory, 2, 1, 3);
    log_.BeginJob("A.TAP");
    log_.AccumulateTimes(true, false, g_SharedMemory, 2, 1, 3);  // starts the clock
    now_ += 10;
    // Rapid; output 1 on, output 2 (active low, bit clear) on; input 1 raw high.
    Store(g_SharedMemory, shm::PortWritten, 4, 1u);
    // Raw value 1 sets input 1 and leaves input 2 low. As input 2 idles high, low means active, so
    // both inputs are charged the 10 seconds.
    Store(g_SharedMemory, shm::RawInputPort, 1, 1);
    log_.AccumulateTimes(true, false, g_SharedMemory, 2, 1, 3);
    now_ += 20;
    // Feed with the laser; output 2 off; input 2 active (raw low); tool numbers out of range.
    Store(g_SharedMemory, shm::PortWritten, 4, 3u);
    Store(g_SharedMemory, shm::RawInputPort, 1, 3);
    // Tools run from 0 to 10. Numbers 11 and -1 charge no tool, but the 20 seconds still count as
    // feed and laser.
    log_.AccumulateTimes(false, true, g_SharedMemory, 2, 11, -1);
    log_.AccumulateTimes(false, true, g_SharedMemory, 2, 11, -1);  // no time passed
    now_ += 95;
    // Both lines are now low, so input 1 is idle and input 2 active. Its total is 10 + 95 = 105
    // seconds, or 1:45.
    Store(g_SharedMemory, shm::RawInputPort, 1, 0);
    // One changer is passed here, so the 95 seconds go to tool 10 of changer 1 and the last
    // argument is ignored.
    log_.AccumulateTimes(false, false, g_SharedMemory, 1, 10, 10);
    std::string name, time;
    log_.FormatJobTime(name, time);
    now_ += 50;
    log_.AccumulateTimes(true, false, g_SharedMemory, 2, 1, 3);  // after the end: nothing
    log_.WriteJobLine(g_SharedMemory, 2);

    const std::vector<std::string> f = Split(Split(Log(), "\r\n")[0], ",");
    ASSERT_EQ(f.size(), 15u + 2u + 2u + 22u);
    EXPECT_EQ(f[1], "2");
    EXPECT_EQ(f[2], "5");
    EXPECT_EQ(f[6], "0:10") << "rapid";
    EXPECT_EQ(f[7], "1:55") << "feed";
    EXPECT_EQ(f[8], "0:20") << "laser";
    EXPECT_EQ(f[15], "2:05") << "output 1 on throughout";
    EXPECT_EQ(f[16], "0:10") << "output 2 on while its bit was clear";
    EXPECT_EQ(f[17], "0:30") << "input 1";
    EXPECT_EQ(f[18], "1:45") << "input 2 active while its line was low";
    // Changer 1 starts at column 19 and changer 2 eleven columns later, at 30; the tool number is
    // added to that.
    EXPECT_EQ(f[19 + 1], "0:10") << "changer 1, tool 1";
    EXPECT_EQ(f[19 + 10], "1:35") << "changer 1, tool 10";
    EXPECT_EQ(f[30 + 3], "0:10") << "changer 2, tool 3";
    EXPECT_EQ(f[30 + 10], "0:00") << "one changer configured: changer 2 adds nothing";
}

// Steps per unit hold for the current unit, millimetres, and the log gives the machine's, inches.
// 25400 steps at 100 are 254 mm, or 10 inches; -1270 at 50 are -25.4 mm, or -1 inch, so the sign
// is kept.
TEST_F(JobTimeLogTest, TravelFromTheStepCountersInTheSettingsUnit) {
    Store(g_SharedMemory, shm::AxisCount, 3);
    const int savedMachine = g_MachineUnit;
    const int savedCurrent = g_CurrentUnit;
    g_MachineUnit = app::kUnitInch;
    g_CurrentUnit = app::kUnitMillimetre;
    g_StepsPerUnit[0] = 100.0f;
    g_StepsPerUnit[1] = 50.0f;
    g_StepsPerUnit[2] = 0.0f;
    // A leftover count that BeginJob has to clear, or it would be added to the new job's travel.
    // The test's own counts are stored after that call for the same reason.
    LockedStore(g_SharedMemory, shm::TravelCounter, 0, 777);
    log_.BeginJob("A.TAP");
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::TravelCounter, 0), 0) << "the job starts the counters";
    LockedStore(g_SharedMemory, shm::TravelCounter, 0, 25400);
    LockedStore(g_SharedMemory, shm::TravelCounter, 1, -1270);
    // The axis has a count but 0 steps per unit; it must give 0 and not a division by zero.
    LockedStore(g_SharedMemory, shm::TravelCounter, 2, 500);
    LockedStore(g_SharedMemory, shm::TravelCounter, 3, 500);
    std::string name, time;
    log_.FormatJobTime(name, time);
    log_.WriteJobLine(g_SharedMemory, 0);
    const std::vector<std::string> f = Split(Split(Log(), "\r\n")[0], ",");
    ASSERT_EQ(f.size(), 15u);
    EXPECT_EQ(f[9], "10.0000");
    EXPECT_EQ(f[10], "-1.0000");
    EXPECT_EQ(f[11], "0.0000") << "no steps per unit";
    EXPECT_EQ(f[12], "0.0000") << "beyond the axis count";
    g_MachineUnit = savedMachine;
    g_CurrentUnit = savedCurrent;
    g_StepsPerUnit[0] = g_StepsPerUnit[1] = 0.0f;
}

TEST_F(JobTimeLogTest, PathsAndFilesThatCannotBeWritten) {
    EXPECT_EQ(log_.LogFilePath(), folder_.Path() + "/log.csv") << "before a job: the program folder";
    log_.SetProgramFolder(folder_ / "jobfolder");
    EXPECT_EQ(log_.LogFilePath(), folder_.Path() + "/jobfolder/log.csv");
    // A set log folder takes precedence over the program folder given to the log.
    g_LogFolder = folder_ / "logs";
    EXPECT_EQ(log_.LogFilePath(), folder_.Path() + "/logs/log.csv");
    log_.WriteStartLines(g_SharedMemory, 0);  // the folder does not exist: nothing, no error
    std::filesystem::create_directories(folder_ / "logs");
    log_.WriteStartLines(g_SharedMemory, 0);
    // The start line, the header and the empty part: the earlier call, made while the folder was
    // missing, left nothing behind to be written later.
    EXPECT_EQ(Split(ReadAll(folder_ / "logs/log.csv"), "\r\n").size(), 3u);
    g_LogFolder.clear();
    g_LogFileName.clear();
    log_.SetProgramFolder(folder_.Path());
    // An empty file name falls back to this one.
    EXPECT_EQ(log_.LogFilePath(), folder_.Path() + "/mrvx.csv");
}

// In summer time the hour is lowered by one while the date is left alone. Half past midnight on 2
// July thus reads -1:30:00, still with the date of 2 July.
TEST(LogTimeText, DaylightSavingWritesTheHourLessOne) {
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2026-07-01 22:30:00 UTC is 00:30 summer time on 2 July; 2026-01-15 23:30 UTC is
    // 00:30 on 16 January, winter time.
    EXPECT_EQ(LogTimeText(1782945000), "-1:30:00, 07-02-26");
    EXPECT_EQ(LogTimeText(1768519800), "00:30:00, 01-16-26");
}

// The replay accumulates on the screen's thread while the job thread begins, ends and
// writes jobs: every line the job thread writes is whole, and ThreadSanitizer sees the
// record guarded.
TEST_F(JobTimeLogTest, AccumulationBesideTheJobThreadKeepsTheRecordWhole) {
    ConfigureIo(4, 4);
    std::atomic<bool> stop{false};
    std::thread replay([&] {
        while (!stop.load()) log_.AccumulateTimes(false, true, g_SharedMemory, 2, 1, 2);
    });
    constexpr int kJobs = 200;
    for (int job = 0; job < kJobs; ++job) {
        log_.BeginJob("A.TAP");
        // One second per job gives the replay thread an interval to charge while the job is open.
        now_ += 1;
        std::string name, time;
        log_.FormatJobTime(name, time);
        log_.WriteJobLine(g_SharedMemory, 2);
    }
    // The replay loop ends on this flag, so it must be set before the join. The join in turn must
    // come before TearDown takes the shared block away.
    stop = true;
    replay.join();
    const std::vector<std::string> lines = Split(Log(), "\r\n");
    ASSERT_EQ(lines.size(), kJobs + 1u);
    for (int job = 0; job < kJobs; ++job) {
        // Four outputs and four inputs make the 8, two changers of 11 tools the 22. A torn or
        // mixed line would have another count.
        ASSERT_EQ(Split(lines[static_cast<std::size_t>(job)], ",").size(), 15u + 8u + 22u) << lines[job];
    }
}

}  // namespace
}  // namespace uicore
