// Start-up's small pieces: the progress log, the system check, the command-line job and
// the cleared shared buffers.
#include <strings.h>

#include <bit>
#include <cstring>

#include "files/user_data/positions.h"
#include "startup/startup.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

namespace {

constexpr int32_t kTickClockHz = 1'093'984;
// The switch that may lead the command line's job.
constexpr char kRunSwitch[] = "/R=";
// Inches per metre, as the bits the driver expects (39.37008).
constexpr uint32_t kInchesPerMetreBits = 0x421D7AF6u;

}  // namespace

StartupJobFile g_StartupJobFile;
int g_RegistrySettingsLoaded = 0;

void WriteStartupLog(const char* text, int first) {
    FILE* file = OpenFileShared(ProgramFolderFile(app::kStartupLogFile).c_str(),
                                first != 0 ? "wt" : "at");
    if (file == nullptr) {
        return;
    }
    std::fputs(text, file);
    CloseFileShared(file);
}

// Every Linux the controller builds on is recent enough.
int CheckWindowsVersion() { return app::kOsFamilyCurrent; }

// The name stays as written: a '-' or a letter's case may be what tells two jobs apart.
void SetStartupJobFile(const std::string& commandLine) {
    g_StartupJobFile = {};
    if (commandLine.empty()) {
        return;
    }
    std::string path = commandLine;
    if (strncasecmp(path.c_str(), kRunSwitch, sizeof kRunSwitch - 1) == 0) {
        path.erase(0, sizeof kRunSwitch - 1);
    }
    if (!path.empty()) {
        g_StartupJobFile = {path, 1};
    }
}

void ClearSharedMemory() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(block), 0, sizeof(AppDriverSharedMemory));
    if (g_MotionRecords != nullptr && g_MotionQueueLength > 0) {
        std::memset(static_cast<void*>(g_MotionRecords), 0,
                    sizeof(MotionRecord) * static_cast<std::size_t>(g_MotionQueueLength));
    }
    Store(block, shm::TickClock, kTickClockHz);
    Store(block, shm::UnitsPerMetre, std::bit_cast<float>(kInchesPerMetreBits));
}
