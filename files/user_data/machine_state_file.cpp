// Loading CNC.POS at start-up: the completeness check, the backup CNCBU.POS, the steps
// after the last line, and the order in which every user data file is loaded.
#include <strings.h>

#include "files/user_data/machine_state_lines.h"
#include "files/user_data/positions.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "motion/motion_queue.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

constexpr UserDataLineRules kMachineStateRules = {
    .pieceLength = 254, .keepQuotedCase = true, .tabsAsBlanks = false,
    .unknownUnitIsInch = false};

// Complete when any cleaned line begins with "EF!"; the file is rewound.
bool IsComplete(FILE* file) {
    UserDataReader reader(file, kMachineStateRules);
    bool complete = false;
    while (!complete && reader.NextCleanedLine()) {
        complete = strncasecmp(reader.Line(), app::kMachineStateEnd, 3) == 0;
    }
    std::rewind(file);
    return complete;
}

std::string ReadAll(FILE* file) {
    std::string bytes;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, count);
    }
    std::rewind(file);
    return bytes;
}

void ParseMachineState(FILE* file) {
    UserDataReader reader(file, kMachineStateRules);
    while (reader.NextLine()) {
        ReadMachineStateLine(reader);
    }
}

// After the last line: the card takes the loaded positions, and the settings file wins
// over the saved backlash state and distance mode.
void FinishMachineState() {
    ApplyVirtualInputModes();
    const int* steps = g_SegmentEndSteps;
    WriteAxisPositions(steps[0], steps[1], steps[2], steps[3], steps[4], steps[5], steps[6],
                       steps[7]);
    RecomputeStepLimits();
    if (g_BacklashEnabled == 0 && g_SharedMemory != nullptr) {
        for (int axis = 0; axis < static_cast<int>(ConfiguredAxisLetters().size()); ++axis) {
            LockedStore(g_SharedMemory, shm::BacklashState, axis, 0);
            Store(g_SharedMemory, shm::BacklashSteps, axis, 0);
        }
    }
    if (g_DistanceModeSetting != 0) {
        g_DistanceMode = g_DistanceModeSaved = g_DistanceModeSetting;
    }
}

}  // namespace

void CCncPositions::SaveMachineState() {
    if (m_MachineStateLoaded != 0) {
        Save(app::kMachineStateFile, WriteMachineState);
    }
}

void CCncPositions::LoadMachineState() {
    const std::string path = ProgramFolderFile(app::kMachineStateFile);
    platform::OpenResult result = platform::OpenResult::Ok;
    FILE* file = OpenUserDataFile(path, result);
    if (file == nullptr && result != platform::OpenResult::Missing) {
        // Left alone: the flag stays clear, so no later save replaces it with defaults.
        ReportUserDataFileUnreadable(path);
        FinishMachineState();
        return;
    }
    m_MachineStateLoaded = 1;
    if (file == nullptr) {
        ShowUserDataFileMissing("CNC.POS file not found.");
        FinishMachineState();
        SaveMachineState();
        return;
    }
    if (IsComplete(file)) {
        const std::string bytes = ReadAll(file);
        Save(app::kMachineStateBackupFile, [&](UserDataWriter& writer) { writer.Raw(bytes); });
        ParseMachineState(file);
    } else {
        platform::OpenResult backupResult = platform::OpenResult::Ok;
        FILE* backup =
            OpenUserDataFile(ProgramFolderFile(app::kMachineStateBackupFile), backupResult);
        ParseMachineState(backup != nullptr ? backup : file);
        CloseFileShared(backup);
    }
    CloseFileShared(file);
    FinishMachineState();
}

void CCncPositions::LoadUserDataFiles() {
    LoadMachineState();
    LoadPositions();
    LoadFrameScanSettings();
    LoadEdgeScanSettings();
    LoadAxisMaps();
    LoadSurfaceMap();
    LoadGridMap();
    LoadRestartState();
    SetUnits(g_SavedUnit);
    g_PreviousUnit = g_CurrentUnit;
}
