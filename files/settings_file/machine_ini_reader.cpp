// Reading the machine settings file line by line: the grammar, the dispatch to the key
// handlers, and the reports of what could not be used.
#include <cstring>
#include <string>

#include "files/settings_file/machine_ini.h"
#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace {

// The box for a file that could not be opened: the path, a blank and the reason, as
// plain text (the path never acts as a format).
void ShowOpenFailure(const char* path, platform::OpenResult result) {
    const char* reason = result == platform::OpenResult::Missing ? "Not Found."
                                                                 : "Could Not Be Opened";
    std::string text = path;
    text += ' ';
    text += TranslateText(reason);
    text += '.';
    platform::GetOperatorPrompt().MessageBox(
        text, TranslateText("Error"),
        {platform::BoxButtons::Ok, platform::BoxIcon::Warning, true});
}

// The errors notice with the path the first time, then the line as read, in red.
void ReportUnrecognisedLine(MachineIniReader& reader) {
    if (!reader.announced) {
        ReportMessage(app::kReportNotice, app::kNoticeErrorsReading - app::kFirstNotice,
                      reader.path, 0);
        reader.announced = true;
    }
    ReportMessage(app::kReportRaw, 0, reader.copy, app::kBadLineColour);
}

bool MayRun(const MachineIniReader& reader) {
    return reader.key != nullptr && reader.key->handler != nullptr &&
           (!reader.key->firstKeyLineOnly || reader.keyLineCount == 1);
}

// Judges the piece just read into reader.line.
void ReadLine(MachineIniReader& reader, std::span<const MachineIniKey> keys) {
    UpperCaseAscii(reader.line);
    std::strcpy(reader.copy, reader.line);
    CleanIniLine(reader.line);
    reader.recognised = false;
    reader.key = nullptr;
    if (reader.line[0] == '\0') {
        return;
    }
    if (const char* equals = std::strchr(reader.line, '=')) {
        ++reader.keyLineCount;
        std::strcpy(reader.value, equals + 1);
        reader.floatValue = ReadIniFloat(reader.value);
        reader.intValue = ReadIniInteger(reader.value);
        reader.key = FindMachineIniKey(reader.line, keys);
        if (MayRun(reader)) {
            reader.recognised = true;
            reader.key->handler(reader);
        }
    }
    if (!reader.recognised) {
        ReportUnrecognisedLine(reader);
    }
}

}  // namespace

void LoadMachineIni(const char* path) { LoadMachineIni(path, MachineIniKeys()); }

void LoadMachineIni(const char* path, std::span<const MachineIniKey> keys) {
    platform::OpenResult result = platform::OpenResult::Ok;
    std::FILE* file = OpenFileShared(path, "r", &result);
    if (file == nullptr) {
        ShowOpenFailure(path, result);
        return;
    }
    ReadMachineIni(file, path, keys);
    CloseFileShared(file);
}

void ReadMachineIni(std::FILE* file, const char* path, std::span<const MachineIniKey> keys) {
    MachineIniReader reader;
    reader.path = path;
    reader.file = file;
    while (ReadIniPiece(file, reader.line)) {
        ReadLine(reader, keys);
    }
    FinishMachineIni(reader);
}
