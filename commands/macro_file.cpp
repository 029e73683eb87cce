// Reading the macro file CNC.MAC: DEFINE= constants and macro lines.
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/settings_file/machine_ini.h"
#include "files/settings_file/machine_ini_line.h"
#include "data/texts/messages.h"
#include "data/settings/settings.h"
#include "interp/macros.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

constexpr char kMacroFileName[] = "CNC.MAC";
constexpr char kDefineKey[] = "DEFINE=";

// A '[' starts a comment, unless the text after the first '=' begins with one.
void CutComment(char* line) {
    const char* equals = std::strchr(line, '=');
    if (equals != nullptr && equals[1] == '[') {
        return;
    }
    if (equals != nullptr) {
        if (char* open = std::strchr(line, '[')) {
            *open = '\0';
        }
    }
}

void CutTrailing(char* line) {
    std::size_t length = std::strlen(line);
    while (length > 0 && std::strchr(" \t\n\r", line[length - 1]) != nullptr) {
        line[--length] = '\0';
    }
}

// DEFINE=name value: 1 defined or nothing to define, 0 refused. A name without a value
// is refused.
int DefineConstantFromLine(char* rest) {
    char** slots = ParseArguments(rest, "2");
    if (slots == nullptr || slots[0] == nullptr) {
        return 1;
    }
    if (slots[1] == nullptr) {
        return 0;
    }
    char name[interp::kLineLength];
    std::snprintf(name, sizeof name, "%s", slots[0]);
    return DefineConstant(name, static_cast<float>(platform::ReadCDouble(slots[1])));
}

// 1 when the line defined something or holds nothing to define, 0 when it was refused.
int DefineFromLine(char* line, char* equals) {
    if (std::strncmp(line, kDefineKey, sizeof kDefineKey - 1) == 0) {
        return DefineConstantFromLine(line + sizeof kDefineKey - 1);
    }
    *equals = '\0';
    return DefineMacro(line, equals + 1);
}

}  // namespace

void LoadMacroFile() {
    const std::string path = platform::JoinPath(g_ProgramFolder, kMacroFileName);
    platform::OpenResult result = platform::OpenResult::Ok;
    std::FILE* file = OpenFileShared(path.c_str(), "r", &result);
    if (file == nullptr) {
        // A file that exists but cannot be read is not reported as missing.
        const int code = result == platform::OpenResult::Missing ? interp::kErrorFileNotFound
                                                                   : interp::kErrorCouldNotOpenFile;
        ReportMessage(app::kReportError, code, path.c_str(), 0);
        return;
    }
    bool announced = false;
    char line[app::kIniLineSize];
    while (ReadIniPiece(file, line)) {
        CutComment(line);
        CutTrailing(line);
        UpperCaseAscii(line);
        char* equals = std::strchr(line, '=');
        if (equals == nullptr) {
            continue;
        }
        char shown[app::kIniLineSize];
        std::memcpy(shown, line, sizeof shown);
        if (DefineFromLine(line, equals) != 0) {
            continue;
        }
        if (!announced) {
            ReportMessage(app::kReportNotice, app::kNoticeErrorsReading - app::kFirstNotice,
                          path.c_str(), 0);
            announced = true;
        }
        ReportMessage(app::kReportRaw, 0, shown, app::kColourRed);
    }
    CloseFileShared(file);
}
