// Documents and programs opened from a job.
#include "machine/launch_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "platform/spawn_launcher.h"

namespace {

constexpr int kLaunchTextSize = 256;
constexpr char kOpener[] = "xdg-open";

// The file, parameters and start folder of the next launch.
struct LaunchTexts {
    // Filled by the parse stage and read by the execute stage, so the texts must outlive the call
    // that parsed them.
    char file[kLaunchTextSize];
    char parameters[kLaunchTextSize];
    char folder[kLaunchTextSize];
};
LaunchTexts g_LaunchTexts;

// Directories usually carry the execute bit too, so the regular-file test keeps a folder from
// passing as a program.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// An executable of that name along PATH.
bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    const std::string folders(path);
    std::size_t start = 0;
    // The test is <= so that an empty last entry still counts: with "/bin:" the second pass starts
    // at 5, the size, and yields "", which stands for the current folder. That pass then sets
    // start to 6 and the loop ends.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (IsExecutableFile(platform::JoinPath(folder.empty() ? "." : folder, name))) return true;
        start = end + 1;
    }
    return false;
}

// Text beyond 255 characters is cut; the result is always terminated.
void CopyText(char (&to)[kLaunchTextSize], const char* from) { std::snprintf(to, sizeof to, "%s", from); }

// The parse stage waits; the execute stage runs once no command waits.
bool LaunchStageDue() { return g_LineError == 0 && !IsCommandDeferred(); }
bool InPreview() { return g_PreviewMode.load() != 0; }

void Launch() {
    ProgramLaunch launch;
    // A launch that fails is not reported.
    if (ProgramLaunchFor(g_LaunchTexts.file, g_LaunchTexts.parameters, g_LaunchTexts.folder, launch)) {
        platform::GetLauncher().Start(launch.program, launch.args, launch.folder);
    }
}

}  // namespace

// Blanks split arguments except between double quotes, and the quotes themselves are dropped: a "b
// c" "" gives a, b c and an empty argument. There is no escape for a quote, and an unclosed one
// runs to the end of the text.
std::vector<std::string> SplitLaunchParameters(const std::string& parameters) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            // Set by the quote itself, so that "" yields an empty argument instead of none.
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) args.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) args.push_back(current);
    return args;
}

// Returns false, with launch untouched, only for an empty file. Whatever is not an executable is
// handed to the desktop's opener as a document, without the parameters.
bool ProgramLaunchFor(const std::string& file, const std::string& parameters, const std::string& folder,
                      ProgramLaunch& launch) {
    if (file.empty()) return false;
    launch.folder = folder.empty() ? std::string(g_ProgramFolder) : platform::ResolvePath(folder);
    const std::string program = platform::ResolveProgram(file, g_ProgramFolder);
    const bool bare = program.find('/') == std::string::npos;
    // A name without a slash is looked for along PATH only; one with a slash is tested as a path.
    if (bare ? OnPath(program) : IsExecutableFile(program)) {
        launch.program = program;
        launch.args = SplitLaunchParameters(parameters);
        return true;
    }
    const std::string path = platform::ResolvePath(platform::JoinPath(g_ProgramFolder, file));
    launch.program = kOpener;
    // A name that is no existing path goes to the opener as written, since it also takes URLs.
    launch.args = {platform::PathExists(path) ? path : file};
    return true;
}

void CmdL41(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l41$")) return;
        char** slots = ParseArguments(text, "1");
        // A missing name stores "", which later makes ProgramLaunchFor refuse the launch.
        CopyText(g_LaunchTexts.file, slots != nullptr && slots[0] != nullptr ? slots[0] : "");
        return;
    }
    if (!LaunchStageDue()) return;
    // L41 takes only a file, so parameters or a folder left from an L41.1 must not reach its
    // launch.
    g_LaunchTexts.parameters[0] = g_LaunchTexts.folder[0] = '\0';
    if (!InPreview()) Launch();
    g_LaunchTexts.file[0] = '\0';
}

void CmdL41_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l41.1$")) return;
        char** slots = ParseArguments(text, "CPD");
        if (slots == nullptr) return;
        // Same order as the letters "CPD": C the file, P the parameters, D the folder.
        char(*const texts[])[kLaunchTextSize] = {&g_LaunchTexts.file, &g_LaunchTexts.parameters, &g_LaunchTexts.folder};
        for (int slot = 0; slot < 3; ++slot) {
            if (slots[slot] != nullptr) CopyText(*texts[slot], slots[slot]);
        }
        return;
    }
    if (!LaunchStageDue()) return;
    if (!InPreview()) Launch();
    // Runs in previews too, so a letter omitted in the next L41.1 doesn't inherit this one's text.
    ResetLaunchCommands();
}

void ResetLaunchCommands() { g_LaunchTexts = {}; }
