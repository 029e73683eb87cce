// The spline step of the DXF reader: the outside converter, started from the program
// folder with the drawing's full path, replaces every SPLINE by entities the reader
// handles and leaves its result beside the drawing, the name with an underscore in front.
//
// The wait is bounded: a converter that does not end in time is killed and the conversion
// fails with a warning, so a hung converter never hangs the screen with it.
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "import/dxf_to_gcode.h"
#include "platform/files.h"
#include "platform/spawn_launcher.h"

namespace import {
namespace {

constexpr char kSplineConverter[] = "Curvemend.exe";
constexpr auto kPollInterval = std::chrono::milliseconds(5);

enum class WaitResult { kExited, kFailed, kTimedOut, kStatusLost };

WaitResult WaitForConverter(pid_t pid, double timeoutS) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutS);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? WaitResult::kExited : WaitResult::kFailed;
        }
        if (done < 0 && errno != EINTR) return WaitResult::kStatusLost;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return WaitResult::kTimedOut;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

bool CDxfToGcode::ConvertSplines(ImportProgress& progress, const std::string& path, std::string& convertedPath) {
    progress.SetStatus(TranslateText("Converting Splines..."));
    std::error_code error;
    const std::filesystem::path drawing = std::filesystem::absolute(platform::ResolvePath(path), error);
    if (error) return false;
    const std::filesystem::path folder = std::filesystem::absolute(platform::ResolvePath(g_ProgramFolder), error);
    if (error) return false;
    const std::string converter = platform::JoinPath(folder.string(), kSplineConverter);
    const pid_t pid = platform::SpawnProgram(converter, {drawing.string()}, g_ProgramFolder);
    if (pid < 0) {
        ShowError("Could Not Start the Spline Converter.");
        return false;
    }
    switch (WaitForConverter(pid, converterTimeoutS_)) {
    case WaitResult::kExited: break;
    case WaitResult::kStatusLost: return false;
    case WaitResult::kTimedOut: ShowError("The Spline Converter Did Not Finish In Time."); return false;
    case WaitResult::kFailed: ShowError("The Spline Converter Failed."); return false;
    }
    convertedPath = (drawing.parent_path() / ("_" + drawing.filename().string())).string();
    return true;
}

}  // namespace import
