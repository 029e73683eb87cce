// The job time log's lines and the running job's clock.
#include "ui/core/jobs/job_time_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/units.h"
#include "data/texts/status_text.h"
#include "data/texts/texts.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

namespace uicore {
namespace {

// Times one job at a time and appends the results to a comma-separated log. BeginJob zeroes the
// sums, repeated AccumulateTimes calls add the seconds passed to whatever is on, FormatJobTime
// fixes the end and the elapsed time, and WriteJobLine writes them out, so the calls must come in
// that order. m_Mutex guards the sums and names. File writing happens with it released, because
// LogFilePath may take it itself.
constexpr char kDefaultLogFile[] = "mrvx.csv";
constexpr int kLoggedAxes = 6;
constexpr int kPortCount = 16;
constexpr int kTravelCounters = 8;

// Whole seconds, so every sum in the log is a whole number of seconds too.
std::int64_t SystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Formats twice: first to measure, then into a string of that size. A format error gives a
// negative size and so an empty text.
std::string Format(const char* format, auto... values) {
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

// ",m:ss" of a time: whole minutes, then the seconds part rounded (59.5 s shows as 60).
std::string MinutesColumn(double seconds) {
    return Format(",%.0f:%02.0f", std::floor(seconds / 60.0), std::fmod(seconds, 60.0));
}

// A name or status holding a comma is quoted so that its commas are not read as columns.
std::string QuotedField(const std::string& text) {
    return text.find(',') != std::string::npos ? "\"" + text + "\"" : text;
}

int OutputCount(const AppDriverSharedMemory* block) {
    // The count comes from the shared block and indexes m_OutputS, so it is cut to that array's
    // size. Without a block there are no outputs.
    return block != nullptr ? std::min<int>(Load(block, shm::OutputCount), CInfoLog::kOutputs) : 0;
}

int InputCount(const AppDriverSharedMemory* block) {
    return block != nullptr ? std::min<int>(Load(block, shm::InputCount), CInfoLog::kInputs) : 0;
}

std::string StartOrExitLine(const char* word, std::int64_t now) {
    return std::string(TranslateText(word)) + ", " + LogTimeText(now);
}

// The columns must match JobLineText in order and number: nine fixed ones, the axes, outputs,
// inputs, then the tools of up to two changers. A change here needs the same change there.
std::string HeaderLine(const AppDriverSharedMemory* block, int changers) {
    std::string line;
    for (const char* word : {"File Name", "Minutes", "Seconds", "Time", "Date", "Status", "Rapid", "Feed", "Laser"}) {
        if (!line.empty()) line += ", ";
        line += TranslateText(word);
    }
    for (int axis = 1; axis <= kLoggedAxes; ++axis) line += Format(", %s %d", TranslateText("Axis"), axis);
    for (int i = 1; i <= OutputCount(block); ++i) line += Format(", %s C%d", TranslateText("Output"), i);
    for (int i = 1; i <= InputCount(block); ++i) line += Format(", %s C%d", TranslateText("Input"), i);
    for (int changer = 1; changer <= std::min(changers, 2); ++changer) {
        const std::string name = "ATC" + std::to_string(changer);
        for (int tool = 0; tool < CInfoLog::kTools; ++tool) {
            line += Format(", %s T%d", TranslateText(name.c_str()), tool);
        }
    }
    return line;
}

// Travel of each logged axis in the unit of the settings file, from the step counters
// the engine counted since the job began.
float AxisTravel(const AppDriverSharedMemory* block, int axis) {
    // An axis the machine lacks yields 0, so its column is still written and later ones do not
    // shift.
    if (block == nullptr || axis >= Load(block, shm::AxisCount)) return 0.0f;
    const float steps = static_cast<float>(LockedLoad(block, shm::TravelCounter, axis));
    if (g_StepsPerUnit[axis] == 0.0f) return 0.0f;
    // With 2000 steps at 400 steps per unit this is 5, then converted by the unit factor.
    return steps / g_StepsPerUnit[axis] * UnitFactor(g_CurrentUnit, g_MachineUnit);
}

}  // namespace

CInfoLog g_InfoLog;

// Gives two columns, time and date, with the date as month, day and two-digit year. Months count
// from 0 and years from 1900, so 6 and 124 become 07 and 24.
std::string LogTimeText(std::int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&time, &local);
    const int hour = local.tm_isdst > 0 ? local.tm_hour - 1 : local.tm_hour;
    return Format("%02d:%02d:%02d, %02d-%02d-%02d", hour, local.tm_min, local.tm_sec, local.tm_mon + 1,
                  local.tm_mday, local.tm_year % 100);
}

CInfoLog::CInfoLog() : m_Clock(SystemClock) {}

// An empty clock brings the system clock back, so m_Clock always has something to call.
void CInfoLog::SetClock(TimeLogClock clock) { m_Clock = clock ? std::move(clock) : TimeLogClock(SystemClock); }

// Goes further than BeginJob: the program folder, the job name and the elapsed time go too. The
// clock stays.
void CInfoLog::Reset() {
    std::lock_guard lock(m_Mutex);
    m_JobStart = m_JobEnd = m_LastAccumulation = 0;
    m_ElapsedS = m_SecondsPart = m_RapidS = m_FeedS = m_LaserS = 0.0;
    std::fill(std::begin(m_OutputS), std::end(m_OutputS), 0.0);
    std::fill(std::begin(m_InputS), std::end(m_InputS), 0.0);
    for (auto& tools : m_ToolS) std::fill(std::begin(tools), std::end(tools), 0.0);
    m_ElapsedMinutes = 0;
    m_ProgramFolder.clear();
    m_JobFileName.clear();
    m_JobActive = false;
}

// The log folder setting wins, then the folder given to SetProgramFolder, then the global one.
// Call it without m_Mutex held, since the fallback locks it.
std::string CInfoLog::LogFilePath() const {
    std::string folder = g_LogFolder;
    if (folder.empty()) {
        std::lock_guard lock(m_Mutex);
        folder = m_ProgramFolder.empty() ? std::string(g_ProgramFolder) : m_ProgramFolder;
    }
    const std::string name = g_LogFileName.empty() ? kDefaultLogFile : g_LogFileName;
    return folder + "/" + name;
}

bool CInfoLog::AppendLines(const std::string& text, bool createWhenMissing) const {
    const std::string path = LogFilePath();
    // Binary mode keeps the CR LF of the lines exactly as written.
    FILE* file = OpenFileShared(path.c_str(), "ab");
    if (file == nullptr && createWhenMissing) file = OpenFileShared(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close stands first in the condition so that it also runs after a short write. A failed
    // close counts as a failed write.
    return CloseFileShared(file) == 0 && written;
}

void CInfoLog::WriteStartLines(const AppDriverSharedMemory* block, int changers) {
    if (g_LogEnabled == 0) return;
    AppendLines(StartOrExitLine("Starting", Now()) + "\r\n" + HeaderLine(block, changers) + "\r\n", true);
}

void CInfoLog::WriteExitLine() {
    if (g_LogEnabled == 0) return;
    AppendLines(StartOrExitLine("Exiting", Now()) + "\r\n", false);
}

void CInfoLog::SetProgramFolder(const std::string& folder) {
    std::lock_guard lock(m_Mutex);
    m_ProgramFolder = folder;
}

void CInfoLog::BeginJob(const std::string& name) {
    const std::int64_t now = Now();
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block != nullptr) {
        // AxisTravel reads these counters as the job's travel, so they must start from 0.
        for (int axis = 0; axis < kTravelCounters; ++axis) LockedStore(block, shm::TravelCounter, axis, 0);
    }
    std::lock_guard lock(m_Mutex);
    m_JobStart = now;
    m_JobFileName = name;
    m_RapidS = m_FeedS = m_LaserS = 0.0;
    // Zero means that no interval has begun; the first AccumulateTimes call sets the starting
    // point.
    m_LastAccumulation = 0;
    std::fill(std::begin(m_OutputS), std::end(m_OutputS), 0.0);
    std::fill(std::begin(m_InputS), std::end(m_InputS), 0.0);
    for (auto& tools : m_ToolS) std::fill(std::begin(tools), std::end(tools), 0.0);
    m_JobActive = true;
}

std::int64_t CInfoLog::GetJobStartTime() const {
    std::lock_guard lock(m_Mutex);
    return m_JobStart;
}

bool CInfoLog::JobActive() const {
    std::lock_guard lock(m_Mutex);
    return m_JobActive;
}

void CInfoLog::AccumulateTimes(bool rapid, bool laser, const AppDriverSharedMemory* block, int changers, int tool1,
                               int tool2) {
    if (g_LogEnabled == 0) return;
    const std::int64_t now = Now();
    std::lock_guard lock(m_Mutex);
    if (!m_JobActive) return;
    // The first call of a job thus adds nothing. Calls at 100, 100 and 103 seconds add 0, 0 and 3.
    if (m_LastAccumulation == 0) m_LastAccumulation = now;
    // The whole interval goes to the state seen at this call, so short changes between two calls
    // are not noticed.
    const double d = static_cast<double>(now - m_LastAccumulation);
    if (d == 0.0) return;
    if (rapid) {
        m_RapidS += d;
    } else {
        m_FeedS += d;
        // Laser time is a part of feed time, not a third share beside rapid and feed.
        if (laser) m_LaserS += d;
    }
    for (int i = 0; i < OutputCount(block); ++i) {
        const int port = Load(block, shm::OutputPort, i);
        if (port < 0 || port >= kPortCount) continue;
        const std::uint32_t written = LockedLoad(block, shm::PortWritten, port);
        // With bit 4 and active-low 0, a written 4 is on. With active-low 4 the XOR turns this
        // round: a written 4 gives 0, off, and a written 0 gives 4, on.
        if (((written & Load(block, shm::OutputBit, i)) ^ Load(block, shm::OutputActiveLow, i)) != 0) {
            m_OutputS[i] += d;
        }
    }
    for (int j = 0; j < InputCount(block); ++j) {
        const int port = Load(block, shm::InputPort, j);
        if (port < 0 || port >= kPortCount) continue;
        const std::uint32_t raw = static_cast<std::uint32_t>(LockedLoad(block, shm::RawInputPort, port));
        // An input counts as on when its bit differs from the idle pattern: with bit 2 and idle 2,
        // a raw 0 adds time.
        if ((raw & Load(block, shm::InputBit, j)) != Load(block, shm::InputIdlePattern, j)) m_InputS[j] += d;
    }
    // A tool number of -1 or beyond the table adds no time.
    if (changers >= 1 && tool1 >= 0 && tool1 < kTools) m_ToolS[0][tool1] += d;
    if (changers == 2 && tool2 >= 0 && tool2 < kTools) m_ToolS[1][tool2] += d;
    // Moved on only after every sum has had the interval.
    m_LastAccumulation = now;
}

// Also ends the job: after this, AccumulateTimes adds nothing until the next BeginJob. The elapsed
// values stay for the log line. 125 seconds become 2 minutes and 5 seconds.
void CInfoLog::FormatJobTime(std::string& nameText, std::string& timeText) {
    const std::int64_t now = Now();
    std::lock_guard lock(m_Mutex);
    m_JobEnd = now;
    m_ElapsedS = static_cast<double>(m_JobEnd - m_JobStart);
    m_ElapsedMinutes = static_cast<int>(m_ElapsedS / 60.0);
    m_SecondsPart = std::fmod(m_ElapsedS, 60.0);
    m_JobActive = false;
    nameText = m_JobFileName;
    if (m_ElapsedMinutes <= 0) {
        timeText = Format("%.0f %s", m_SecondsPart, TranslateText("Second(s)"));
    } else {
        timeText = Format("%d %s and %.0f %s", m_ElapsedMinutes, TranslateText("Minute(s)"), m_SecondsPart,
                          TranslateText("Second(s)"));
    }
}

// Takes no lock itself; the caller must hold m_Mutex while the sums are read.
std::string CInfoLog::JobLineText(const AppDriverSharedMemory* block, int changers, std::int64_t endTime) const {
    const std::string status = GetJobStatusText();
    std::string line = QuotedField(m_JobFileName) + Format(",%d,%.0f,", m_ElapsedMinutes, m_SecondsPart) +
                       LogTimeText(endTime) + "," + QuotedField(status.empty() ? "OK" : status);
    for (double seconds : {m_RapidS, m_FeedS, m_LaserS}) line += MinutesColumn(seconds);
    for (int axis = 0; axis < kLoggedAxes; ++axis) line += Format(",%.4f", static_cast<double>(AxisTravel(block, axis)));
    for (int i = 0; i < OutputCount(block); ++i) line += MinutesColumn(m_OutputS[i]);
    for (int j = 0; j < InputCount(block); ++j) line += MinutesColumn(m_InputS[j]);
    for (int changer = 0; changer < std::min(changers, 2); ++changer) {
        for (double seconds : m_ToolS[changer]) line += MinutesColumn(seconds);
    }
    return line + "\r\n";
}

void CInfoLog::WriteJobLine(const AppDriverSharedMemory* block, int changers) {
    if (g_LogEnabled == 0) return;
    std::string line;
    {
        // The lock covers only the building of the line. It must be released before AppendLines,
        // whose path lookup may lock the same mutex.
        std::lock_guard lock(m_Mutex);
        line = JobLineText(block, changers, m_JobEnd);
    }
    AppendLines(line, false);
}

}  // namespace uicore
