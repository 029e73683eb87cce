// The settings file reader on the fuzzer's bytes, read as a file held in memory, over
// the defaults start-up sets before it reads the settings file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/settings/settings.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "fuzz/fuzz_folder.h"
#include "motion/axis_masks.h"
#include "data/shared/block_buffer.h"
#include "motion/feed_rate.h"
#include "data/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace {

constexpr std::int32_t kTickClock = 1'000'000;

// The reader reports through the message table but never changes it.
bool SetUpTextsOnce() {
    ResetAppState();
    LoadDefaultMessages(GetApp());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<BlockBuffer> block = MakeBlockBuffer();
    static const bool textsReady = SetUpTextsOnce();
    (void)textsReady;
    platform::RecordingOperatorPrompt prompt;
    const platform::ScopedOperatorServices services(&prompt, nullptr, nullptr);
    ResetAppStateButTexts();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", fuzzing::ProgramFolder().Path().c_str());
    std::memset(block.get(), 0, sizeof *block);
    g_SharedMemory = block->Block();
    Store(g_SharedMemory, shm::TickClock, kTickClock);
    std::strcpy(g_AxisLetters, "XYZWUVAB");
    ResetAxisGroups();
    SetDefaultSettings();
    SetDefaultAxisParameters();
    const fuzzing::MemoryFile file = fuzzing::OpenInput(data, size);
    if (!file) return -1;
    ReadMachineIni(file.get(), app::kMachineIniFile, MachineIniKeys());
    g_MessageQueue.Clear();
    g_SharedMemory = nullptr;
    return 0;
}
