// Start-up's small pieces: the progress log, the system check, the command-line job and
// the cleared shared buffers.
#include <bit>
#include <cctype>
#include <cstring>

#include "files/user_data/positions.h"
#include "startup/startup.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

namespace {

constexpr int32_t kTickClockHz = 1'093'984;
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

void SetStartupJobFile(const std::string& commandLine) {
    g_StartupJobFile = {};
    if (commandLine.empty()) {
        return;
    }
    std::string path;
    for (char c : commandLine) {
        path += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (std::size_t at = path.find("/R="); at != std::string::npos; at = path.find("/R=")) {
        path.erase(at, 3);
    }
    std::erase(path, '-');
    g_StartupJobFile = {path, 1};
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
