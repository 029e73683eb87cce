// Loading, binding and polling the outside control library.
#include "devices/control_library_link.h"

#include <dlfcn.h>
#include <strings.h>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "devices/output_state.h"
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

// Loads an outside control library, tells it the machine's state and fetches operator input,
// program lines and abort requests from it. LoadControlDll comes first: it resolves the path,
// binds the entry points, unloads again if one is missing, and signs on. PublishMachineStatus then
// refills m_Status from process-wide values and the shared memory block on each call and passes it
// on, while the request methods forward to the bound functions. UnloadControlDll signs off and
// clears the pointers, after which those methods answer 0 or an empty text.
CComDllLink g_ControlDll;

namespace {

// The flags come in pairs, low then high, so 6 flags cover 3 axes.
constexpr int kLimitAxes = MRVX_CTRL_LIMIT_FLAGS / 2;
constexpr int kPausedRunState = 10;

bool EndsWithDll(const std::string& path) {
    constexpr std::size_t kLength = 4;
    // The length is tested first, because the subtraction would wrap around for a shorter path.
    return path.size() >= kLength && strcasecmp(path.c_str() + path.size() - kLength, ".dll") == 0;
}

template <class Fn>
Fn Bind(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

std::string ControlLibraryPath(const std::string& programFolder, int mode, const std::string& settingPath) {
    if (mode == 0) return programFolder + "/Morvex.so";
    std::string path = settingPath;
    if (path.empty()) return {};
    // With program folder "/opt/app", the setting "libs/Ctl.DLL" becomes "/opt/app/libs/Ctl.so".
    if (EndsWithDll(path)) path.replace(path.size() - 4, 4, ".so");
    // A leading backslash counts as absolute too, so such a path does not get the program folder
    // in front.
    const bool absolute = path[0] == '/' || path[0] == '\\';
    return absolute ? path : programFolder + "/" + path;
}

int CComDllLink::LoadControlDll(const std::string& programFolder) {
    m_Mode = g_ComDll.Mode();
    const std::string path = ControlLibraryPath(programFolder, m_Mode, g_ComDll.Path());
    // RTLD_NOW resolves the library's function references here, so an unresolved one fails the
    // load instead of a later call. RTLD_LOCAL keeps its symbols from being used by libraries
    // loaded afterwards.
    if (!path.empty()) m_Handle = dlopen(platform::ResolvePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Handle != nullptr) {
        m_SetInit = Bind<MrvxCtrl_SetInitFn>(m_Handle, "MrvxCtrl_SetInit");
        m_GetNextCommand = Bind<MrvxCtrl_GetNextCommandFn>(m_Handle, "MrvxCtrl_GetNextCommand");
        m_SetInfo = Bind<MrvxCtrl_SetInfoFn>(m_Handle, "MrvxCtrl_SetInfo");
        m_GetAbort = Bind<MrvxCtrl_GetAbortFn>(m_Handle, "MrvxCtrl_GetAbort");
        m_GetUserInput = Bind<MrvxCtrl_GetUserInputFn>(m_Handle, "MrvxCtrl_GetUserInput");
        if (m_SetInit == nullptr || m_GetNextCommand == nullptr || m_SetInfo == nullptr || m_GetAbort == nullptr ||
            m_GetUserInput == nullptr) {
            dlclose(m_Handle);
            m_Handle = nullptr;
        }
    }
    if (m_Handle == nullptr) {
        g_ComDll.ClearMode();
        return 0;
    }
    // Reset before the first publish below, so a newly loaded library is not told of a job that
    // ended under an earlier one.
    m_Status = Status{};
    m_SawJob = false;
    m_LastCommand = nullptr;
    m_SetInit(m_Mode, MRVX_CTRL_IDENTITY);
    if (m_Mode != 0) {
        PublishMachineStatus();
    } else {
        m_SetInit(0, MRVX_CTRL_IDENTITY);
    }
    return 1;
}

void CComDllLink::FillAxes(bool busy) {
    const int axes = GetAxisCount();
    m_Status.axisCount = axes;
    std::int32_t steps[app::kMaxAxes] = {};
    if (busy && g_SharedMemory != nullptr) ReadAxisPositions(steps, axes);
    for (int axis = 0; axis < MRVX_CTRL_AXES; ++axis) {
        // Tested before the per-axis tables are read, so they are not indexed beyond the axis
        // count.
        if (axis >= axes) {
            m_Status.positions[axis] = m_Status.workOffsets[axis] = m_Status.localOffsets[axis] = m_Status.speeds[axis] = 0.0f;
            continue;
        }
        const float perUnit = g_StepsPerUnit[axis];
        // While the machine is busy the position comes from the live step counts: 2000 steps at
        // 400 per unit give 5.0. When idle, or with no steps per unit set, the stored position is
        // used, which also avoids a division by zero.
        m_Status.positions[axis] =
            busy && perUnit != 0.0f ? static_cast<float>(steps[axis]) / perUnit : g_AxisPosition[axis];
        m_Status.workOffsets[axis] = g_WorkOffset[axis];
        m_Status.localOffsets[axis] = g_LocalOffset[axis];
        m_Status.speeds[axis] = m_ReadSpeed != nullptr ? m_ReadSpeed(axis) : 0.0f;
    }
}

void CComDllLink::FillInputsAndOutputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    // Without the block, the flags, inputs and outputs keep the values of the last fill, or zeros
    // after a load.
    if (block == nullptr) return;
    const std::int32_t limits = Load(block, shm::LimitInputs);
    for (int axis = 0; axis < kLimitAxes; ++axis) {
        // Axis 1 fills entries 2 (low) and 3 (high).
        m_Status.limitFlags[2 * axis] = (limits & Load(block, shm::LowLimitMask, axis)) != 0 ? 1 : 0;
        m_Status.limitFlags[2 * axis + 1] = (limits & Load(block, shm::HighLimitMask, axis)) != 0 ? 1 : 0;
    }
    const int inputs = Load(block, shm::InputCount);
    for (int input = 0; input < MRVX_CTRL_INPUTS; ++input) {
        // The count is compared first, so states beyond InputCount are not read and go out as 0.
        m_Status.inputs[input] = input < inputs && LockedLoad(block, shm::InputState, input) == 1 ? 1 : 0;
    }
    const int outputs = Load(block, shm::OutputCount);
    for (int output = 0; output < MRVX_CTRL_OUTPUTS; ++output) {
        // OutputActiveMask takes numbers from 1, hence the + 1; array entry 0 is output 1.
        m_Status.outputs[output] = output < outputs ? static_cast<int>(OutputActiveMask(output + 1)) : 0;
    }
}

void CComDllLink::PublishMachineStatus() {
    if (m_SetInfo == nullptr) return;
    // Read once, so the source chosen for the positions and the busy flag sent with them agree.
    const bool busy = IsMachineBusy();
    FillAxes(busy);
    FillInputsAndOutputs();
    const bool jobRuns = g_JobThreadAlive.load() != 0;
    // Remembers that a job has been seen. The job-ended value is therefore 0 before the first job,
    // 0 while one runs and 1 after it, until the next one starts.
    m_SawJob = m_SawJob || jobRuns;
    const bool paused = g_SharedMemory != nullptr && Load(g_SharedMemory, shm::RunState) >= kPausedRunState;
    const Status& s = m_Status;
    m_SetInfo(s.axisCount, s.positions, s.workOffsets, s.localOffsets, s.speeds, s.limitFlags, s.inputs, s.outputs,
              g_OverridePercent.load(), g_SpindleSpeed, g_CurrentUnit, busy ? 1 : 0, m_SawJob && !jobRuns ? 1 : 0,
              paused ? 1 : 0);
}

int CComDllLink::GetUserInput(char& key, char& secondKey, int& feed, int& spindle, int& pause) {
    if (m_GetUserInput == nullptr) return 0;
    return m_GetUserInput(&key, &secondKey, &feed, &spindle, &pause);
}

std::string CComDllLink::GetNextCommand() {
    if (m_GetNextCommand == nullptr) return {};
    m_LastCommand = m_GetNextCommand();
    if (m_LastCommand == nullptr) return {};
    // One program line: whatever follows a line break is not part of it.
    std::string line(m_LastCommand);
    // "G0 X1\r\nG1 X2" is cut to "G0 X1". A text that starts with a line break becomes empty,
    // which means no line.
    line.resize(line.find_first_of("\r\n") == std::string::npos ? line.size() : line.find_first_of("\r\n"));
    return line;
}

int CComDllLink::GetAbort() { return m_GetAbort != nullptr ? m_GetAbort() : 0; }

void CComDllLink::UnloadControlDll() {
    if (m_Handle == nullptr) return;
    // The sign-off has to come before dlclose, which may unmap the function it calls.
    m_SetInit(0, MRVX_CTRL_IDENTITY);
    dlclose(m_Handle);
    m_Handle = nullptr;
    m_SetInit = nullptr;
    m_SetInfo = nullptr;
    m_GetUserInput = nullptr;
    m_GetNextCommand = nullptr;
    m_GetAbort = nullptr;
    m_LastCommand = nullptr;
}
