// The look-ahead buffer kept in step with the job file: the line just read and the lines
// after it, read ahead and the file put back where it was.
//
// Entry 0 is always the line just read, so the planner finds the line it plans at the
// head of the buffer, and its start point is the position the machine will start from.
// A kept buffer is topped up from where the last fill stopped, one line per line run,
// from file bytes read ahead a block at a time.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "data/settings/settings_gcode.h"
#include "data/state/job_levels.h"
#include "motion/look_ahead.h"

namespace {

// The text of a line as the buffer keeps it: up to its first NUL or line end, at most a
// buffer line long.
void StoreLine(int i, std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && text[length] != '\0' && text[length] != '\r' && text[length] != '\n') ++length;
    if (length >= motion::kLookAheadLineSize) length = motion::kLookAheadLineSize - 1;
    std::memcpy(LookAheadLineAt(i), text.data(), length);
    LookAheadLineAt(i)[length] = '\0';
    if (g_CommaToDecimal == 0) return;
    for (char* c = LookAheadLineAt(i); *c != '\0'; ++c) {
        if (*c == ',') *c = '.';
    }
}

// Whether buffered line i is `line` as read (buffered lines are upper-cased) and was
// numbered as the line about to be counted, so a repeated line is not taken for the one
// before it.
bool IsLine(int i, const char* line) {
    if (LookAheadEntryAt(i).lineNumber != g_LineCounter + 1) return false;
    const char* buffered = LookAheadLineAt(i);
    const std::size_t length = std::strcspn(line, "\r\n");
    if (std::strlen(buffered) != std::min(length, static_cast<std::size_t>(motion::kLookAheadLineSize - 1))) return false;
    for (std::size_t k = 0; buffered[k] != '\0'; ++k) {
        char c = line[k];
        if (c == ',' && g_CommaToDecimal != 0) c = '.';
        if (LookAheadUpper(c) != buffered[k]) return false;
    }
    return true;
}

void Append(std::string_view text) {
    StoreLine(g_LookAheadCount, text);
    BufferLookAheadLine(g_LookAheadCount);
    ++g_LookAheadCount;
}

constexpr std::size_t kWindowRead = 64 * 1024;

// Reads the next block of the file onto the window's bytes, dropping those already taken.
// False when the file cannot be sought; `sought` tells the caller to put the file back.
bool ReadWindow(std::FILE* file, bool& sought) {
    LookAheadWindow& w = g_LookAheadWindow;
    w.bytes.erase(0, w.used);
    w.offset += static_cast<long>(w.used);
    w.used = 0;
    sought = true;
    if (std::fseek(file, w.offset + static_cast<long>(w.bytes.size()), SEEK_SET) != 0) return false;
    const std::size_t kept = w.bytes.size();
    w.bytes.resize(kept + kWindowRead);
    const std::size_t got = std::fread(w.bytes.data() + kept, 1, kWindowRead, file);
    w.bytes.resize(kept + got);
    w.atEnd = got < kWindowRead;
    return true;
}

// The next line after the buffered ones, as platform::ReadLine reads it from the file:
// up to a line feed or the end, a CR before the line feed dropped. The line is a view of
// the window's bytes, good until the window is read again.
bool NextWindowLine(std::FILE* file, std::string_view& line, bool& sought) {
    LookAheadWindow& w = g_LookAheadWindow;
    for (;;) {
        const std::size_t feed = w.bytes.find('\n', w.used);
        if (feed != std::string::npos || (w.atEnd && w.used < w.bytes.size())) {
            const std::size_t stop = feed != std::string::npos ? feed : w.bytes.size();
            line = std::string_view(w.bytes).substr(w.used, stop - w.used);
            w.used = feed != std::string::npos ? feed + 1 : stop;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            return true;
        }
        if (w.atEnd || !ReadWindow(file, sought)) return false;
    }
}

}  // namespace

void RefillLookAhead(std::FILE* file) {
    if (g_LookAheadEnabled == 0 || g_JobLevel != 0 || g_LevelKind[0] != motion::kLevelUserFile || file == nullptr) {
        g_LookAheadCount = 0;
        return;
    }
    // The line before was not planned as a curve line, so it is still at the head.
    if (g_LookAheadCount > 1 && !IsLine(0, g_LineBuffer) && IsLine(1, g_LineBuffer)) {
        ShiftLookAhead(g_LookAheadCount);
        --g_LookAheadCount;
    }
    if (g_LookAheadCount > 0 && !IsLine(0, g_LineBuffer)) g_LookAheadCount = 0;
    const long here = std::ftell(file);
    if (here < 0) return;
    if (g_LookAheadCount == 0) {
        Append(g_LineBuffer);
        g_LookAheadResumeOffset = here;
        g_LookAheadWindow = {};
        g_LookAheadWindow.offset = here;
    }
    bool sought = false;
    std::string_view line;
    while (g_LookAheadCount < motion::kLookAheadLines && NextWindowLine(file, line, sought)) {
        Append(line);
        g_LookAheadResumeOffset = g_LookAheadWindow.offset + static_cast<long>(g_LookAheadWindow.used);
    }
    if (sought) std::fseek(file, here, SEEK_SET);
}
