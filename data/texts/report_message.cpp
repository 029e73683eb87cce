// ReportMessage: turns a table entry or a raw text into one coloured line for the
// message list.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/texts/app_object.h"
#include "data/state/machine_busy.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/settings/settings.h"
#include "data/texts/status_text.h"

namespace {

// Builds the line for a report and hands it to g_MessageQueue. Raw reports go there directly; for
// errors and notices EntryNumber picks the table entry, and its text is joined with the caller's
// argument. An error passes through ErrorLine, where the four numbers below get a layout of their
// own. The job status text, where it applies, is set before the line is queued.
constexpr int kFileNotFound = 1;
constexpr int kSoftLimitExceeded = 8;
constexpr int kBoundaryExceeded = 21;
constexpr int kHomingRequired = 60;
// Notices that also become the job's status text: the restart and abort notices.
constexpr int kFirstStatusNotice = 526;
constexpr int kLastStatusNotice = 535;

// printf into a string of whatever length it needs; `format` is always a literal here.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is formatted twice, first only to measure it. That pass uses up its argument list,
    // so it works on a copy and leaves `args` for the real one.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    return line;
}

// Error 8 stays entry 8 and notice 26 becomes entry 526. A code outside 0 to 499 gives entry 0 for
// either kind, so the result is always a valid table index.
int EntryNumber(int kind, int code) {
    if (code < 0 || code >= app::kFirstNotice) {
        return 0;
    }
    return kind == app::kReportNotice ? code + app::kFirstNotice : code;
}

// The letters of the configured axes that still have to be homed, in axis order.
std::string AxesToHome() {
    const int axisCount = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    std::string letters;
    for (int axis = 0; axis < axisCount; ++axis) {
        const char letter = g_AxisLetters[axis];
        // An empty letter ends the list, even when the axis count is higher.
        if (letter == '\0') {
            break;
        }
        if (g_HomingPending[axis] != 0) {
            letters += letter;
        }
    }
    return letters;
}

std::string ErrorLine(int number, const std::string& entryText, const char* argument) {
    switch (number) {
        case kFileNotFound:
            // Pads a short argument with blanks on the right to 23 characters; a longer one is
            // kept whole.
            return Format("%s%-23s", entryText.c_str(), argument);
        case kSoftLimitExceeded:
        case kBoundaryExceeded:
            return Format("%s %s", entryText.c_str(), argument);
        case kHomingRequired:
            return entryText + AxesToHome();
        default:
            // Other errors show the table text alone and drop the argument.
            return entryText;
    }
}

}  // namespace

int ReportMessage(CMorvexApp& app, int kind, int code, const char* text, int colour) {
    const char* argument = text != nullptr ? text : "";
    if (kind == app::kReportRaw) {
        g_MessageQueue.Post(argument, static_cast<uint32_t>(colour));
        return 1;
    }
    if (kind != app::kReportError && kind != app::kReportNotice) {
        return 0;
    }

    const int number = EntryNumber(kind, code);
    const MessageTableEntry& entry = app.m_MessageTable[number];
    // The length is bounded by the field, so reading stops at its end even without a terminator.
    const std::string entryText(entry.text, strnlen(entry.text, sizeof entry.text));
    std::string line;
    if (kind == app::kReportError) {
        line = ErrorLine(number, entryText, argument);
        SetJobStatusText(line);
    } else {
        line = entryText + argument;
        if (number >= kFirstStatusNotice && number <= kLastStatusNotice) {
            SetJobStatusText(line);
        }
    }
    g_MessageQueue.Post(line, static_cast<uint32_t>(entry.colour));
    return 1;
}

int ReportMessage(int kind, int code, const char* text, int colour) {
    return ReportMessage(GetApp(), kind, code, text, colour);
}
