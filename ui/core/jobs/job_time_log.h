// The job time log: the start and exit lines of each program run, one line per real job
// with its times, travels, output, input and tool times, and the running job's clock.
//
// The job thread begins and ends a job and writes its line; the screen's replay charges
// the time between its passes to the state it sees. Both touch the per-job record, so it
// is guarded, and the job's end clears the active flag under the same guard before the
// line is built: an accumulation under way finishes first, a later one adds nothing.
// Lines end with CR LF on disk, as spreadsheet programs that read the log expect.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

struct AppDriverSharedMemory;

namespace uicore {

// Calendar time in whole seconds; tests put in their own.
using TimeLogClock = std::function<std::int64_t()>;

// "hh:mm:ss, MM-DD-YY" of calendar time `t` in local time. While daylight saving is in
// force the hour is one less (00:xx shows as -1:xx), so that the reader, which takes
// every time as standard time, gets intervals right across a change of season.
std::string LogTimeText(std::int64_t t);

class CInfoLog {
public:
    static constexpr int kOutputs = 128;
    static constexpr int kInputs = 64;
    static constexpr int kTools = 11;

    CInfoLog();
    virtual ~CInfoLog() = default;

    void SetClock(TimeLogClock clock);
    std::int64_t Now() const { return m_Clock(); }

    // The file every line goes to: the log folder, else the program folder of the latest
    // job start (before one, the program folder now), then the log file name.
    std::string LogFilePath() const;

    // Program start: "Starting" and the header with a column per output, input and tool.
    void WriteStartLines(const AppDriverSharedMemory* block, int changers);
    void WriteExitLine();

    void SetProgramFolder(const std::string& folder);
    void BeginJob(const std::string& name);
    std::int64_t GetJobStartTime() const;
    bool JobActive() const;

    // Charges the seconds since the last call to the state seen now: rapid or feed (and
    // laser), each output on, each input active, each changer's current tool.
    void AccumulateTimes(bool rapid, bool laser, const AppDriverSharedMemory* block, int changers, int tool1,
                         int tool2);

    // Ends the logged job: its file name and "n Minute(s) and s Second(s)" (or only the
    // seconds under a minute).
    void FormatJobTime(std::string& nameText, std::string& timeText);
    // The job's line; travel from the engine's step counters. Nothing with the log off;
    // dropped when the file cannot be opened.
    void WriteJobLine(const AppDriverSharedMemory* block, int changers);

    // Active (program running), running (rapid + feed) and cutting (feed) seconds over
    // the whole log. 0 when the log is off or unreadable.
    int ReadTimeTotals(int& active, int& running, int& cutting) const;

    // The log's own state back to start-up (tests, and a settings reload).
    void Reset();

private:
    bool AppendLines(const std::string& text, bool createWhenMissing) const;
    std::string JobLineText(const AppDriverSharedMemory* block, int changers, std::int64_t endTime) const;

    TimeLogClock m_Clock;
    mutable std::mutex m_Mutex;
    std::int64_t m_JobStart = 0;
    std::int64_t m_JobEnd = 0;
    std::int64_t m_LastAccumulation = 0;
    double m_ElapsedS = 0.0;
    double m_SecondsPart = 0.0;
    double m_RapidS = 0.0;
    double m_FeedS = 0.0;
    double m_LaserS = 0.0;
    double m_OutputS[kOutputs] = {};
    double m_InputS[kInputs] = {};
    double m_ToolS[2][kTools] = {};
    int m_ElapsedMinutes = 0;
    std::string m_ProgramFolder;
    std::string m_JobFileName;
    bool m_JobActive = false;
};

extern CInfoLog g_InfoLog;

// The job thread's calls reach g_InfoLog (start-up, once).
void RegisterJobTimeHooks();
// The replay's charge of the time since its last pass, before and after each batch.
void AccumulateReplayTimes();

}  // namespace uicore
