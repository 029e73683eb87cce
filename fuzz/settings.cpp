// The settings file reader on the fuzzer's bytes, read as a file held in memory, over
// the defaults start-up sets before it reads the settings file.
//
// The message table is set up once: the reader reports through it but never changes it.
// Everything the reader fills is put back to the defaults after every input, within the
// input, so every input is read over the same defaults and what it allocated is freed
// before the fuzzer counts its allocations.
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
#include "fuzz/fuzz_digest.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_services.h"
#include "motion/axis_masks.h"
#include "motion/compensation_maps.h"
#include "data/shared/block_buffer.h"
#include "motion/feed_rate.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr std::int32_t kTickClock = 1'000'000;

// The defaults start-up reads the settings file over.
void SetDefaults(AppDriverSharedMemory* block) {
    ResetAppStateButTexts();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", fuzzing::ProgramFolder().Path().c_str());
    std::memset(block, 0, sizeof *block);
    g_SharedMemory = block;
    Store(block, shm::TickClock, kTickClock);
    std::strcpy(g_AxisLetters, "XYZWUVAB");
    ResetAxisGroups();
    SetDefaultSettings();
    SetDefaultAxisParameters();
}

AppDriverSharedMemory* SetUpOnce() {
    static const std::unique_ptr<BlockBuffer> buffer = MakeBlockBuffer();
    fuzzing::InstallOperatorStandIn();
    ResetAppState();
    LoadDefaultMessages(GetApp());
    SetDefaults(buffer->Block());
    fuzzing::Digest::Of().Clear();
    return buffer->Block();
}

// What the reader left: the card's block, and the maps it configured.
void AddToDigest(const AppDriverSharedMemory* block) {
    fuzzing::Digest& digest = fuzzing::Digest::Of();
    if (!digest.On()) return;
    digest.Add(block, sizeof *block);
    digest.Add(g_AxisMap.configured);
    digest.Add(g_AxisMap.cellCount, sizeof g_AxisMap.cellCount);
    digest.Add(g_SurfaceMap.area.configured);
    digest.Add(g_GridMap.area.configured);
    digest.Add(g_MessageQueue.IsEmpty() ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AppDriverSharedMemory* const block = SetUpOnce();
    const fuzzing::MemoryFile file = fuzzing::OpenInput(data, size);
    if (!file) return -1;
    ReadMachineIni(file.get(), app::kMachineIniFile, MachineIniKeys());
    AddToDigest(block);
    g_MessageQueue.Clear();
    SetDefaults(block);
    fuzzing::Digest::Of().Finish(data, size);
    return 0;
}
