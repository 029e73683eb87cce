// The user data file readers on a file of the fuzzer's bytes, then the matching save:
// the first byte picks the file ('0' CNC.POS, '1' SPOS.POS, '2' EDGESCAN.POS,
// '3' FRAMESCAN.POS, by its value modulo 4), the rest is the file. The machine is the
// user data tests' three-axis inch machine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_zero.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "files/user_data/positions.h"
#include "files/user_data/state.h"
#include "fuzz/fuzz_folder.h"
#include "data/shared/block_buffer.h"
#include "data/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace {

constexpr int kAxes = 3;

struct UserDataFile {
    const char* name;
    void (CCncPositions::*load)();
    void (CCncPositions::*save)();
};

constexpr UserDataFile kFiles[] = {
    {app::kMachineStateFile, &CCncPositions::LoadMachineState, &CCncPositions::SaveMachineState},
    {app::kStoredPositionsFile, &CCncPositions::LoadPositions, &CCncPositions::SavePositions},
    {app::kEdgeScanFile, &CCncPositions::LoadEdgeScanSettings, &CCncPositions::SaveEdgeScanSettings},
    {app::kFrameScanFile, &CCncPositions::LoadFrameScanSettings, &CCncPositions::SaveFrameScanSettings},
};

// The readers report through the message table but never change it, nor the language
// tables or the command history.
bool SetUpTextsOnce() {
    ResetAppState();
    LoadDefaultMessages(GetApp());
    return true;
}

void SetUpMachine(AppDriverSharedMemory* block) {
    ResetAppStateButTexts();
    ResetAxisPositions();
    ResetRegisters();
    ResetCounters();
    ResetCurrentTools();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", fuzzing::ProgramFolder().Path().c_str());
    g_SharedMemory = block;
    std::strcpy(g_AxisLetters, "XYZWUVAB");
    Store(block, shm::AxisCount, kAxes);
    const std::uint8_t kinds[app::kMaxAxes] = {1, 2, 3, 1, 1, 1, 1, 1};
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(block, shm::AxisPresent, axis, axis < kAxes ? 1 : 0);
        Store(block, shm::BacklashSteps, axis, 100);
        g_AxisKinds[axis] = kinds[axis];
        g_StepsPerUnit[axis] = 1000.0f;
    }
    g_MachineUnit = g_CurrentUnit = app::kUnitInch;
    FillSetting(g_VirtualInputModes, -1);
    g_BacklashEnabled = 1;
    g_PositionCount = 2;
    g_HomeCount = 1;
    g_ToolCount = 2;
}

// A backup or a save left by an earlier input must not change what this one reads.
void ClearFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fuzzing::ProgramFolder().Path(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    static const std::unique_ptr<BlockBuffer> block = MakeBlockBuffer();
    static const bool textsReady = SetUpTextsOnce();
    (void)textsReady;
    std::memset(block.get(), 0, sizeof *block);
    platform::RecordingOperatorPrompt prompt;
    const platform::ScopedOperatorServices services(&prompt, nullptr, nullptr);
    ClearFolder();
    SetUpMachine(block->Block());
    const UserDataFile& file = kFiles[data[0] % std::size(kFiles)];
    fuzzing::WriteInput(file.name, data + 1, size - 1);
    (g_Positions.*file.load)();
    (g_Positions.*file.save)();
    ResetAppStateButTexts();
    g_MessageQueue.Clear();
    g_SharedMemory = nullptr;
    return 0;
}
