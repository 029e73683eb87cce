// The user data files' keeper: its saves under one lock, its reset, and the shared
// helpers of the files it keeps.
#include "files/user_data/positions.h"

#include "data/settings/button_overrides.h"
#include "data/settings/delayed_command_marks.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/stored_positions.h"
#include "data/settings/units.h"
#include "files/user_data/user_data_file.h"
#include "data/state/local_offsets.h"
#include "data/state/tool_sensing.h"
#include "data/state/point_tables.h"
#include "motion/segment_positions.h"
#include "platform/files.h"

CCncPositions g_Positions;
char g_LastToolLibrary[app::kFolderSize];

std::string ProgramFolderFile(const char* name) {
    return platform::JoinPath(g_ProgramFolder, name);
}

float WriteFactor() { return UnitFactor(g_CurrentUnit, g_MachineUnit); }

bool CCncPositions::Save(const char* name, const std::function<void(UserDataWriter&)>& write) {
    const std::string path = ProgramFolderFile(name);
    bool saved = false;
    {
        std::lock_guard<std::mutex> lock(m_SaveLock);
        saved = platform::SaveFileAtomic(path, [&](FILE* file) {
            UserDataWriter writer(file, WriteFactor());
            write(writer);
            return writer.Ok();
        });
    }
    if (!saved) {
        ReportUserDataFileNotSaved(path);
    }
    return saved;
}

void CCncPositions::Load(const char* name, const UserDataLineRules& rules, int& loadedFlag,
                         const char* missingText, void (CCncPositions::*save)(),
                         const std::function<void(UserDataReader&)>& readLine) {
    const std::string path = ProgramFolderFile(name);
    platform::OpenResult result = platform::OpenResult::Ok;
    FILE* file = OpenUserDataFile(path, result);
    if (file == nullptr && result == platform::OpenResult::Missing) {
        if (missingText != nullptr) {
            ShowUserDataFileMissing(missingText);
        }
        (this->*save)();
        return;
    }
    if (file == nullptr) {
        loadedFlag = 0;
        ReportUserDataFileUnreadable(path);
        return;
    }
    UserDataReader reader(file, rules);
    while (reader.NextLine()) {
        readLine(reader);
    }
    CloseFileShared(file);
}

void CCncPositions::ReplaceCharacter(char* text, char from, char to) {
    for (; *text != '\0'; ++text) {
        if (*text == from) {
            *text = to;
        }
    }
}

void CCncPositions::ResetToStartState() {
    FreePositionRecords();
    m_MachineStateLoaded = m_PositionsLoaded = 0;
    m_FrameScanLoaded = m_EdgeScanLoaded = 0;
    m_RestartLoaded = m_SurfaceMapLoaded = m_GridMapLoaded = 0;
    for (int& loaded : m_AxisMapLoaded) {
        loaded = 0;
    }
}

void ResetUserDataState() {
    g_Positions.ResetToStartState();
    g_LastToolLibrary[0] = '\0';
    ResetButtonOverrides();
    ResetDelayedCommandMarks();
    ResetScanFileSettings();
    ResetUnitRequest();
    ResetLastLocalOffset();
    ResetToolSenseResult();
    ResetPointTables();
    ResetSegmentPositions();
}
