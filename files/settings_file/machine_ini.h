// The machine settings file reader: the key table, the state a key handler works on,
// and the reading of the whole file.
//
// Each key of the table names its handler. A handler is a plain function of the reader
// state; the table entry of a key whose handler is not written yet holds null, and its
// lines are reported like unknown keys, so no setting is ever accepted and dropped.
#pragma once

#include <cstdio>
#include <span>

#include "files/settings_file/machine_ini_line.h"

namespace app {
// The settings file, read from the program folder.
constexpr char kMachineIniFile[] = "MORVEX.INI";
constexpr int kMachineIniKeyCount = 200;
// The notice announcing a file's unrecognised lines, and the colour of those lines.
constexpr int kNoticeErrorsReading = 500;
constexpr int kBadLineColour = 0x0000FF;
}  // namespace app

struct MachineIniReader;

// Runs for a line whose key matched. The line counts as recognised unless the handler
// calls Refuse (a value out of range, a required letter missing, a count exhausted);
// what it stored before refusing stays stored.
using MachineIniHandler = void (*)(MachineIniReader& reader);

struct MachineIniKey {
    const char* text;           // as the file writes it, '=' included
    int compareLength;          // characters compared from the start of the line
    MachineIniHandler handler;  // null: not supported yet, the line is reported
    bool firstKeyLineOnly;      // counts only on the file's first key line
};

// What one reading of the file carries from line to line. Handlers read the current
// line's value and may consume `value` in place (a second argument list on the same
// value reads what the first one left).
struct MachineIniReader {
    const char* path = nullptr;
    std::FILE* file = nullptr;
    const MachineIniKey* key = nullptr;  // the entry the current line matched
    char line[app::kIniLineSize] = {};   // cleaned: upper-case, no comment, trimmed
    char copy[app::kIniLineSize] = {};   // upper-cased as read, for the report
    char value[app::kIniLineSize] = {};  // everything after the first '='
    float floatValue = 0.0f;
    int intValue = 0;
    bool recognised = false;
    bool announced = false;  // the file's errors notice was shown
    int keyLineCount = 0;    // lines that held '=', this one included
    int axisSlot = -1;       // slot of the last accepted axis definition line
    int limitPort = 0;       // input port of the limit keys, 0 to 3
    // Axis slots whose second motor was defined ("ALTAXISSPEC=").
    bool secondMotorGiven[8] = {};
    // Applied once the last line is read: comment characters to add, and the step pulse
    // length in microseconds (0: keep the present one).
    char pendingCommentChars[app::kIniLineSize] = {};
    int pendingStepPulse = 0;

    void Refuse() { recognised = false; }
};

// The 200 keys in the order they are compared.
std::span<const MachineIniKey> MachineIniKeys();

// The first entry whose first `compareLength` characters begin `line`, or null. The
// line is expected upper-cased.
const MachineIniKey* FindMachineIniKey(const char* line, std::span<const MachineIniKey> keys);

// The handler of the keys that are accepted and have no effect here.
void AcceptMachineIniKey(MachineIniReader& reader);

// Reads the settings file into the machine settings. A line that is not recognised is
// reported (the errors notice with the path once, then the line in red) and reading
// goes on. A missing file, or one that exists but cannot be opened, is told in a box
// and nothing is read.
void LoadMachineIni(const char* path);
// The same with another key table (tests plug their own handlers in).
void LoadMachineIni(const char* path, std::span<const MachineIniKey> keys);
// The reading itself on a file already open; `path` names it in the reports. The file
// stays open.
void ReadMachineIni(std::FILE* file, const char* path, std::span<const MachineIniKey> keys);

// The work after the last line: the derivations that need the whole file and the
// settings applied after it.
void FinishMachineIni(MachineIniReader& reader);
