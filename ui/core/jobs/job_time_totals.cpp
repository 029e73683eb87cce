// The job time log read back: program running time from start and exit lines, rapid and
// feed time from the job lines.
//
// Lines are read in pieces of at most 1,999 characters, each piece handled as a line;
// a last piece without a line end is not used (it may be a line still being written).
// Commas inside the quotes the writer puts around a name or status are not separators.
#include <strings.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/settings/settings_folders.h"
#include "platform/files.h"
#include "ui/core/jobs/job_time_log.h"

namespace uicore {
namespace {

constexpr std::size_t kLinePiece = 1999;
constexpr std::size_t kJobFields = 9;
constexpr std::size_t kRapidField = 6;
constexpr std::size_t kFeedField = 7;

// Splits at commas outside quotes into at most N fields, the last running to the line
// end; the number of fields found.
template <std::size_t N>
std::size_t SplitFields(std::string_view line, std::array<std::string_view, N>& fields) {
    std::size_t count = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size() && count + 1 < N; ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ',' && !quoted) {
            fields[count++] = line.substr(start, i - start);
            start = i + 1;
        }
    }
    fields[count++] = line.substr(start);
    return count;
}

std::string_view Trimmed(std::string_view piece) {
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    return piece;
}

// A number at the start of the piece; nullopt for an empty or malformed piece.
template <typename T>
std::optional<T> Number(std::string_view piece) {
    piece = Trimmed(piece);
    T value{};
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end == piece.data()) return std::nullopt;
    return value;
}

// Three numbers separated by `separator`; nullopt when one is missing.
std::optional<std::array<long, 3>> Triple(std::string_view text, char separator) {
    std::array<long, 3> values{};
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find(separator) : text.size();
        if (end == std::string_view::npos) return std::nullopt;
        const std::optional<long> value = Number<long>(text.substr(0, end));
        if (!value) return std::nullopt;
        values[static_cast<std::size_t>(i)] = *value;
        if (i < 2) text.remove_prefix(end + 1);
    }
    return values;
}

// Calendar time of a start or exit line's time and date, with daylight saving taken as
// not in force (the writer took an hour off while it was).
std::optional<std::int64_t> LineTime(std::string_view time, std::string_view date) {
    const auto hms = Triple(time, ':');
    const auto mdy = Triple(date, '-');
    if (!hms || !mdy) return std::nullopt;
    std::tm tm{};
    tm.tm_hour = static_cast<int>((*hms)[0]);
    tm.tm_min = static_cast<int>((*hms)[1]);
    tm.tm_sec = static_cast<int>((*hms)[2]);
    tm.tm_mon = static_cast<int>((*mdy)[0]) - 1;
    tm.tm_mday = static_cast<int>((*mdy)[1]);
    tm.tm_year = static_cast<int>((*mdy)[2]) + 100;
    tm.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::optional<double> MinutesAndSeconds(std::string_view field) {
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto minutes = Number<double>(field.substr(0, colon));
    const auto seconds = Number<double>(field.substr(colon + 1));
    if (!minutes || !seconds) return std::nullopt;
    return *minutes * 60.0 + *seconds;
}

// Truncated to whole seconds; a log whose totals pass the int range shows the largest.
int WholeSeconds(double seconds) {
    if (!(seconds > -static_cast<double>(INT_MAX))) return -INT_MAX;
    if (seconds >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(seconds);
}

struct Totals {
    double active = 0.0;
    double rapid = 0.0;
    double feed = 0.0;
    bool startPending = false;
    std::int64_t pendingStart = 0;

    using Fields = std::array<std::string_view, kJobFields>;

    void StartOrExit(const Fields& fields) {
        const std::optional<std::int64_t> time = LineTime(fields[1], fields[2]);
        if (!time) {
            startPending = false;
            return;
        }
        const std::string_view word = Trimmed(fields[0]);
        if (word.size() >= 5 && strncasecmp(word.data(), "Start", 5) == 0) {
            pendingStart = *time;
            startPending = true;
        } else if (startPending) {
            active += static_cast<double>(*time - pendingStart);
            startPending = false;
        }
    }

    void Job(const Fields& fields, std::size_t count) {
        if (count < 2) return;
        if (fields[1].size() >= 4 && strncasecmp(fields[1].data(), " Min", 4) == 0) return;
        if (count <= kFeedField) return;
        const auto rapidS = MinutesAndSeconds(fields[kRapidField]);
        const auto feedS = MinutesAndSeconds(fields[kFeedField]);
        if (!rapidS || !feedS) return;
        rapid += *rapidS;
        feed += *feedS;
    }

    // Exactly two commas make a start or exit line.
    void Line(std::string_view line) {
        Fields fields;
        const std::size_t count = SplitFields(line, fields);
        if (count == 3) {
            StartOrExit(fields);
        } else {
            Job(fields, count);
        }
    }
};

}  // namespace

int CInfoLog::ReadTimeTotals(int& active, int& running, int& cutting) const {
    if (g_LogEnabled == 0) return 0;
    FILE* file = OpenFileShared(LogFilePath().c_str(), "rb");
    if (file == nullptr) return 0;
    Totals totals;
    char buffer[kLinePiece + 1];
    // A large read buffer: the log is read whole every maintenance pass.
    std::vector<char> streamBuffer(1 << 16);
    std::setvbuf(file, streamBuffer.data(), _IOFBF, streamBuffer.size());
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::size_t length = std::strlen(buffer);
        const bool ended = length > 0 && buffer[length - 1] == '\n';
        if (!ended && length < kLinePiece) break;
        while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) --length;
        totals.Line(std::string_view(buffer, length));
    }
    CloseFileShared(file);
    if (totals.startPending) totals.active += static_cast<double>(Now() - totals.pendingStart);
    active = WholeSeconds(totals.active);
    running = WholeSeconds(totals.rapid + totals.feed);
    cutting = WholeSeconds(totals.feed);
    return 1;
}

}  // namespace uicore
