// The temporary program CNC.TMP.
#include "motion/levels/temp_program.h"

#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "interp/state.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "platform/files.h"

namespace {

// Writes generated lines into one long-lived stream and hands them to PushSubFile as a new level.
// A generator calls RewindTempProgram, then WriteTempLine for its lines, then RunTempProgram.
// Failures collect in g_LineError, which RunTempProgram checks, so the generator need not test the
// single writes.
constexpr char kTempProgramName[] = "CNC.TMP";
constexpr int kEndOfProgram = 0x1A;
// The deepest level from which a program may still be started.
constexpr int kLastLevel = motion::kJobLevelCount - 1;

std::FILE*& TempStream() { return g_JobFiles[motion::kTempProgramSlot]; }

// The stream, or null with error 35.
std::FILE* WritableStream() {
    std::FILE* stream = TempStream();
    if (stream == nullptr) {
        g_LineError = interp::kErrorCouldNotOpenFile;
    }
    return stream;
}

}  // namespace

std::FILE* OpenTempProgram() {
    const std::string path = platform::JoinPath(g_ProgramFolder, kTempProgramName);
    TempStream() = OpenFileShared(path.c_str(), "w+");
    return TempStream();
}

void CloseTempProgram() {
    if (TempStream() != nullptr) {
        CloseFileShared(TempStream());
        TempStream() = nullptr;
    }
}

// The rewind is also what makes writing legal again after PushSubFile has read the stream for its
// copy.
void RewindTempProgram() {
    if (std::FILE* stream = WritableStream()) {
        std::rewind(stream);
    }
}

void WriteTempLine(const char* text) {
    if (std::strpbrk(text, "\r\n") != nullptr) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    std::FILE* stream = WritableStream();
    // A null stream has already had its error set by WritableStream.
    if (stream != nullptr && (std::fputs(text, stream) == EOF || std::fputc('\n', stream) == EOF)) {
        g_LineError = interp::kErrorCouldNotOpenFile;
    }
}

void RunTempProgram(char* argumentText, int displayFlag, int generatedFlag) {
    // A program whose writing failed is never run half-written.
    std::FILE* stream = g_LineError == 0 ? WritableStream() : nullptr;
    if (stream == nullptr) {
        return;
    }
    // The flush brings out failures of earlier buffered writes, such as a full disk, before
    // anything runs.
    if (std::fputc(kEndOfProgram, stream) == EOF || std::fflush(stream) != 0) {
        g_LineError = interp::kErrorCouldNotOpenFile;
        return;
    }
    std::snprintf(g_SubFileName, sizeof g_SubFileName, "%s", kTempProgramName);
    if (g_JobLevel < kLastLevel) {
        // The same choice of level as in PushSubFile; the two have to agree, or the arguments land
        // in another level's slot. The check above keeps the index inside the array, and
        // PushSubFile reports the nesting error.
        const int level = g_JobFiles[g_JobLevel] != nullptr ? g_JobLevel + 1 : g_JobLevel;
        std::snprintf(g_LevelArguments[level], sizeof g_LevelArguments[level], "%s",
                      argumentText);
    }
    argumentText[0] = '\0';
    // PushSubFile takes the opposite sense, display off, so a flag other than 1 hides the lines.
    PushSubFile(0, 1, displayFlag == 1 ? 0 : 1, generatedFlag);
}
