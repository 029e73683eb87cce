// The link to an outside control library: its path, its loading and binding, the
// machine status it is told and the inputs, command lines and aborts it is asked for.
//
// One polling thread (the view's control library poller) makes every call; the status
// is filled on that thread from process-wide values other threads write.
#pragma once

#include <string>

#include "devices/control_library_abi.h"

// The file the link loads for `mode` and `settingPath` in `programFolder`: mode 0 the
// folder's Morvex.so; else the setting's path, a name ending ".dll" (any case) with
// ".so" in its place, a relative path taken in the program folder; empty for mode 1 or
// 2 without a path.
std::string ControlLibraryPath(const std::string& programFolder, int mode, const std::string& settingPath);

class CComDllLink {
public:
    // Where the shown speed of an axis comes from (the position panel's second speed
    // value); without one, 0.
    using SpeedReader = float (*)(int axis);
    void SetSpeedReader(SpeedReader reader) { m_ReadSpeed = reader; }

    // Loads the library of g_ComDll's mode and path, binds its five entry points and
    // signs on; 1 bound, 0 not available (missing file or entry point: unloaded, the
    // mode cleared, nothing shown).
    int LoadControlDll(const std::string& programFolder);
    // Fills the status block and calls MrvxCtrl_SetInfo.
    void PublishMachineStatus();
    int GetUserInput(char& key, char& secondKey, int& feed, int& spindle, int& pause);
    // The library's next line, copied; empty for none.
    std::string GetNextCommand();
    int GetAbort();
    // Signs off (MrvxCtrl_SetInit 0) and unloads.
    void UnloadControlDll();
    bool Loaded() const { return m_Handle != nullptr; }

private:
    struct Status {
        int axisCount = 0;
        float positions[MRVX_CTRL_AXES] = {};
        float workOffsets[MRVX_CTRL_AXES] = {};
        float localOffsets[MRVX_CTRL_AXES] = {};
        float speeds[MRVX_CTRL_AXES] = {};
        int limitFlags[MRVX_CTRL_LIMIT_FLAGS] = {};
        int inputs[MRVX_CTRL_INPUTS] = {};
        int outputs[MRVX_CTRL_OUTPUTS] = {};
    };
    void FillAxes(bool busy);
    void FillInputsAndOutputs();

    void* m_Handle = nullptr;
    int m_Mode = 0;
    MrvxCtrl_SetInitFn m_SetInit = nullptr;
    MrvxCtrl_SetInfoFn m_SetInfo = nullptr;
    MrvxCtrl_GetUserInputFn m_GetUserInput = nullptr;
    MrvxCtrl_GetNextCommandFn m_GetNextCommand = nullptr;
    MrvxCtrl_GetAbortFn m_GetAbort = nullptr;
    const char* m_LastCommand = nullptr;
    SpeedReader m_ReadSpeed = nullptr;
    Status m_Status;
    bool m_SawJob = false;
};

// The program's link (the poller's).
extern CComDllLink g_ControlDll;
