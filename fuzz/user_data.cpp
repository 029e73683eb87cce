// The user data file readers on a file of the fuzzer's bytes, then the matching save:
// the first byte picks the file ('0' CNC.POS, '1' SPOS.POS, '2' EDGESCAN.POS,
// '3' FRAMESCAN.POS, by its value modulo 4), the rest is the file. The machine is the
// user data tests' three-axis inch machine.
//
// The message table is set up once: the readers report through it but never change it,
// nor the language tables or the command history. After every input the machine is put
// back and the program folder emptied, so every input reads its file over the same
// machine, beside no file an earlier one saved.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
#include "fuzz/fuzz_digest.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_services.h"
#include "data/shared/block_buffer.h"
#include "data/shared/shared_fields.h"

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

void SetUpMachine(AppDriverSharedMemory* block) {
    ResetAppStateButTexts();
    ResetAxisPositions();
    ResetRegisters();
    ResetCounters();
    ResetCurrentTools();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", fuzzing::ProgramFolder().Path().c_str());
    std::memset(block, 0, sizeof *block);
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

AppDriverSharedMemory* SetUpOnce() {
    static const std::unique_ptr<BlockBuffer> buffer = MakeBlockBuffer();
    fuzzing::InstallOperatorStandIn();
    ResetAppState();
    LoadDefaultMessages(GetApp());
    SetUpMachine(buffer->Block());
    fuzzing::Digest::Of().Clear();
    return buffer->Block();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    static AppDriverSharedMemory* const block = SetUpOnce();
    const UserDataFile& file = kFiles[data[0] % std::size(kFiles)];
    const std::string path = fuzzing::WriteInput(file.name, data + 1, size - 1);
    (g_Positions.*file.load)();
    (g_Positions.*file.save)();
    // What was read shows in what was saved.
    if (fuzzing::Digest::Of().On()) fuzzing::Digest::Of().Add(testing_support::ReadAll(path));
    g_MessageQueue.Clear();
    fuzzing::EmptyProgramFolder();
    SetUpMachine(block);
    fuzzing::Digest::Of().Finish(data, size);
    return 0;
}
