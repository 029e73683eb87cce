// The settings file reader on a file of the fuzzer's bytes, over the defaults start-up
// sets before it reads the settings file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/settings/settings.h"
#include "app/settings_file/default_settings.h"
#include "app/settings_file/machine_ini.h"
#include "app/state/run_state.h"
#include "app/texts/app_object.h"
#include "app/texts/message_queue.h"
#include "app/texts/messages.h"
#include "app/user_data/state.h"
#include "fuzz/fuzz_folder.h"
#include "motion/axis_masks.h"
#include "motion/block_buffer.h"
#include "motion/feed_rate.h"
#include "motion/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace {

constexpr std::int32_t kTickClock = 1'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<BlockBuffer> block = MakeBlockBuffer();
    platform::RecordingOperatorPrompt prompt;
    const platform::ScopedOperatorServices services(&prompt, nullptr, nullptr);
    ResetAppState();
    LoadDefaultMessages(GetApp());
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", fuzzing::ProgramFolder().Path().c_str());
    std::memset(block.get(), 0, sizeof *block);
    g_SharedMemory = block->Block();
    Store(g_SharedMemory, shm::TickClock, kTickClock);
    std::strcpy(g_AxisLetters, "XYZWUVAB");
    ResetAxisGroups();
    SetDefaultSettings();
    SetDefaultAxisParameters();
    const std::string path = fuzzing::WriteInput(app::kMachineIniFile, data, size);
    LoadMachineIni(path.c_str());
    g_MessageQueue.Clear();
    g_SharedMemory = nullptr;
    return 0;
}
