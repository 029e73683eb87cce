// The keeper of the user data files of the program folder: the machine state (CNC.POS
// and its backup CNCBU.POS), the stored positions (SPOS.POS), tool libraries and the
// frame and edge scan settings.
//
// Every save goes through one lock and a temporary file renamed onto the real name, so
// two threads saving at once (the user-interface thread and the job thread at job end)
// both land whole, the later one last, and a reader never sees half a file. A file that
// exists but cannot be read at start-up is reported and its loaded flag stays clear, so
// the defaults never overwrite it; one that is read-only is never replaced by a save.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "data/settings/settings.h"

namespace app {
constexpr char kMachineStateFile[] = "CNC.POS";
constexpr char kMachineStateBackupFile[] = "CNCBU.POS";
constexpr char kStoredPositionsFile[] = "SPOS.POS";
constexpr char kFrameScanFile[] = "FRAMESCAN.POS";
constexpr char kRestartFile[] = "RESTART.POS";
constexpr char kEdgeScanFile[] = "EDGESCAN.POS";
}  // namespace app

class UserDataReader;
class UserDataWriter;
struct UserDataLineRules;

class CCncPositions {
public:
    // ---- Machine state (CNC.POS)
    // Writes CNC.POS from the current state; nothing before LoadMachineState has run.
    void SaveMachineState();
    // Reads CNC.POS, or CNCBU.POS when CNC.POS is incomplete; writes a new CNC.POS when
    // none exists. Start-up only.
    void LoadMachineState();
    // Start-up: every user data file in order, then the unit the operator last chose.
    void LoadUserDataFiles();

    // ---- Stored positions (SPOS.POS)
    // (Re)allocates g_PositionRecords for the configured counts and reads SPOS.POS.
    void LoadPositions();
    // Saves SPOS.POS, then tells the hook (on the saving thread), whether or not the file
    // could be written: the records in memory are what the screen lists.
    void SavePositions();
    void SetPositionsSavedHook(std::function<void()> hook) { m_PositionsSaved = std::move(hook); }
    void FreePositionRecords();
    // Replaces every `from` of a NUL-terminated text by `to`, in place.
    static void ReplaceCharacter(char* text, char from, char to);

    // ---- Tool libraries: into or from a stream the caller opened and closes.
    void SaveToolLibrary(FILE* file);
    void LoadToolLibrary(FILE* file);

    // ---- Frame and edge scan settings (FRAMESCAN.POS, EDGESCAN.POS)
    void SaveFrameScanSettings();
    void SaveEdgeScanSettings();
    void LoadFrameScanSettings();
    void LoadEdgeScanSettings();

    // ---- Compensation map files (<axis letter>MAP.POS, SURFACEMAP.POS, GRIDMAP.POS).
    // A missing axis or surface file is written from the (zeroed) table, a missing grid
    // file leaves the grid zeroed; a header that differs from the settings discards the
    // file's cells (the axis and surface files are written anew). The grid file is only
    // ever read.
    void LoadAxisMaps();
    void LoadSurfaceMap();
    void LoadGridMap();
    void SaveAxisMap(int axis);
    void SaveSurfaceMap();
    // ---- Restart file (RESTART.POS): the restart list of g_FileRestart. A missing file is
    // written at once; the saver writes nothing before the loader has run.
    void LoadRestartState();
    void SaveRestartState();

    // Back to the state after construction: nothing loaded, no records.
    void ResetToStartState();

    // Loaded flags: a saver writes only once its loader has run, so the defaults never
    // overwrite a file before it was read.
    int m_MachineStateLoaded = 0;
    int m_PositionsLoaded = 0;
    int m_FrameScanLoaded = 0;
    int m_EdgeScanLoaded = 0;
    int m_RestartLoaded = 0;
    int m_AxisMapLoaded[app::kMaxAxes] = {};
    int m_SurfaceMapLoaded = 0;
    int m_GridMapLoaded = 0;

private:
    // Saves `name` of the program folder under the save lock; `write` fills the file
    // (its writer scales by WriteFactor). False when the file could not be written or may
    // not be (it is read-only); the old one is then left as it was and the failure is
    // reported on the message list.
    bool Save(const char* name, const std::function<void(UserDataWriter&)>& write);

    // Reads `name` of the program folder a line at a time with `readLine`. A file that
    // does not exist is written anew with `save` (after the box `missingText`, when not
    // null); one that exists but cannot be read is reported and `loadedFlag` cleared.
    void Load(const char* name, const UserDataLineRules& rules, int& loadedFlag,
              const char* missingText, void (CCncPositions::*save)(),
              const std::function<void(UserDataReader&)>& readLine);

    // Opens `name`, reads its lines with `readLine` while it returns true. Returns false,
    // with the file reported and `loadedFlag` cleared, when it exists but cannot be read;
    // `missing` tells a file that does not exist.
    bool ReadMapFile(const char* name, int& loadedFlag, bool& missing,
                     const std::function<bool(UserDataReader&)>& readLine);

    std::mutex m_SaveLock;
    std::function<void()> m_PositionsSaved;
};

extern CCncPositions g_Positions;

// The tool library file last loaded or saved; kept in SPOS.POS as "LASTLIB=".
extern char g_LastToolLibrary[app::kFolderSize];

// A file of the program folder.
std::string ProgramFolderFile(const char* name);
// The factor from the current unit to the settings file's unit (Fw).
float WriteFactor();

// Puts g_Positions and the state only the user data files keep back to their start
// values, freeing the stored positions.
void ResetUserDataState();
