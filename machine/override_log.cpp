// The feed override log file.
#include "machine/override_log.h"

#include <cstdio>
#include <mutex>

#include "platform/files.h"

namespace {

// Keeps one log file behind one mutex. The handle doubles as the open flag, so each function takes
// the lock before it tests, uses or changes the handle.
std::mutex g_OverrideLogMutex;
std::FILE* g_OverrideLog = nullptr;

}  // namespace

bool OpenOverrideLog(const std::string& path, const char* jobName) {
    std::lock_guard lock(g_OverrideLogMutex);
    // A log already open stays in use: the new path and job name are ignored and no second heading
    // is written.
    if (g_OverrideLog != nullptr) return true;
    g_OverrideLog = OpenFileShared(path.c_str(), "w");
    if (g_OverrideLog == nullptr) return false;
    std::fprintf(g_OverrideLog, "Feed Override Log: %s\n", jobName);
    std::fflush(g_OverrideLog);
    return true;
}

void CloseOverrideLog() {
    std::lock_guard lock(g_OverrideLogMutex);
    if (g_OverrideLog == nullptr) return;
    CloseFileShared(g_OverrideLog);
    g_OverrideLog = nullptr;
}

bool OverrideLogOpen() {
    std::lock_guard lock(g_OverrideLogMutex);
    return g_OverrideLog != nullptr;
}

void LogOverrideChange(int line, int percent) {
    std::lock_guard lock(g_OverrideLogMutex);
    if (g_OverrideLog == nullptr) return;
    std::fprintf(g_OverrideLog, "Line:%d, Percent:%d\n", line, percent);
    // Flushed per change, so a line does not wait in the buffer for the close.
    std::fflush(g_OverrideLog);
}
