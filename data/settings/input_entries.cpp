// The enable and signal input tables the settings reader fills.
#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"

namespace {

// Copies a text into a 256-byte field, cut to 255 characters; null reads as empty.
void CopyField(char (&field)[app::kInputEntryLabelSize], const char* text) {
    std::snprintf(field, sizeof field, "%s", text != nullptr ? text : "");
}

bool IsValidInput(int inputNumber) {
    return inputNumber >= 0 && inputNumber <= app::kMaxInputNumber;
}

}  // namespace

// Appends a row and returns 0, or returns 1 with the table and its count unchanged when the input
// number is outside 0 to kMaxInputNumber or kInputEntryCount rows are already held.
int AddEnableEntry(int inputNumber, const char* label, const char* axes, int kind,
                   int active, int option) {
    if (!IsValidInput(inputNumber) || g_EnableEntryCount >= app::kInputEntryCount) {
        return 1;
    }
    EnableEntry& entry = g_EnableEntries[g_EnableEntryCount];
    entry.inputNumber = inputNumber;
    // A null or empty label gets a default numbered from 1. The count is raised only at the end,
    // so the first row, stored at index 0, becomes "Enable 1".
    if (label == nullptr || label[0] == '\0') {
        std::snprintf(entry.label, sizeof entry.label, "Enable %d", g_EnableEntryCount + 1);
    } else {
        CopyField(entry.label, label);
    }
    CopyField(entry.axes, axes);
    entry.kind = kind;
    entry.active = active;
    entry.option = option;
    ++g_EnableEntryCount;
    return 0;
}

int AddSignalEntry(int inputNumber, int functionCode, const char* label, int flag,
                   int active) {
    // The count is also the index of the next free row, so it has to be tested before the row is
    // taken.
    if (!IsValidInput(inputNumber) || g_SignalEntryCount >= app::kInputEntryCount) {
        return 1;
    }
    SignalEntry& entry = g_SignalEntries[g_SignalEntryCount];
    entry.inputNumber = inputNumber;
    entry.functionCode = functionCode;
    // Signals number their defaults by their own count: after two enable rows, the first
    // unlabelled signal is still "Signal 1".
    if (label == nullptr || label[0] == '\0') {
        std::snprintf(entry.label, sizeof entry.label, "Signal %d", g_SignalEntryCount + 1);
    } else {
        CopyField(entry.label, label);
    }
    entry.flag = flag;
    entry.active = active;
    ++g_SignalEntryCount;
    return 0;
}

void ClearInputEntries() {
    // Rows and counts are cleared together, so the next add starts again at index 0.
    std::memset(g_EnableEntries, 0, sizeof g_EnableEntries);
    std::memset(g_SignalEntries, 0, sizeof g_SignalEntries);
    g_EnableEntryCount = 0;
    g_SignalEntryCount = 0;
}
