// The early scan of the machine settings file.
#include "files/settings_file/preread_ini.h"

#include <algorithm>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_startup.h"
#include "platform/files.h"

namespace {

// Scans the settings file once and takes five keys from it. PreReadMachineIni sets the defaults
// first, then hands each cleaned piece to TakeLine, which overwrites a default only when its key
// occurs, so a file that cannot be opened needs no handling of its own. A key given twice keeps
// its last value.
constexpr int kAxisLetterCount = app::kAxisLettersSize - 1;

bool StartsWith(const char* line, const char* key) {
    return std::strncmp(line, key, std::strlen(key)) == 0;
}

void SetAxisLetters(const char* value) {
    // Blanks go in first and the letters on top: "XYZ" leaves blanks in the remaining places, and
    // a longer value is cut at kAxisLetterCount.
    std::memset(g_AxisLetters, ' ', kAxisLetterCount);
    std::memcpy(g_AxisLetters, value, std::min<std::size_t>(std::strlen(value), kAxisLetterCount));
    g_AxisLetters[kAxisLetterCount] = '\0';
}

void TakeLine(const char* line, int& demo) {
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return;
    }
    const char* value = equals + 1;
    const int number = ReadIniInteger(value);
    if (StartsWith(line, "DEMOMODE=")) {
        demo = number;
    } else if (StartsWith(line, "PCI48HREG=")) {
        g_Dio48Register = number;
    } else if (StartsWith(line, "PCI24HREG=")) {
        g_Dio24Register = number;
    } else if (StartsWith(line, "BUFFER=")) {
        g_MotionQueueSetting =
            std::clamp(number, app::kMinMotionQueueLength, app::kMaxMotionQueueLength);
    } else if (StartsWith(line, "AXISCHAR=")) {
        SetAxisLetters(value);
    }
}

}  // namespace

void PreReadMachineIni(int& demo, const char* path) {
    ResetStartupSettings();
    SetAxisLetters(app::kDefaultAxisLetters);
    demo = 0;
    if (std::FILE* file = OpenFileShared(path, "r")) {
        char line[app::kIniLineSize];
        while (ReadIniPiece(file, line)) {
            // Upper-casing must precede TakeLine, because StartsWith compares case exactly.
            UpperCaseAscii(line);
            CleanIniLine(line);
            TakeLine(line, demo);
        }
        CloseFileShared(file);
    }
    g_DemoFlag = demo;
}
