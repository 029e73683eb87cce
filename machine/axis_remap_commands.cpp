// The remap table the move transform applies to program moves, the slave tables the
// engine steps slaves by, and the letters the position display shows for each slot.
//
// L13 changes the engine's tables only after the machine has stopped (it waits), and a
// release queues a short dwell first, so the engine never steps a half-changed pair.
#include "machine/axis_remap_commands.h"

#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_writers.h"
#include "motion/move_transform.h"
#include "motion/record_writers.h"
#include "motion/restart_remap_texts.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr double kReleaseDwellS = 0.1;

// The slot of `letter` among the axis letters, -1 when it is none of them (a blank pads
// the letters of a machine with fewer axes).
int AxisOfLetter(char letter) {
    const std::size_t count = strnlen(g_AxisLetters, app::kMaxAxes);
    const char* found = letter != '\0' && letter != ' ' ? std::strchr(g_AxisLetters, letter) : nullptr;
    if (found == nullptr || static_cast<std::size_t>(found - g_AxisLetters) >= count) return -1;
    return static_cast<int>(found - g_AxisLetters);
}

// The command's letter text: from its first axis letter to the end of the run of axis
// letters there. Empty when the text has none (or the parse failed, its error set).
std::string LetterRun(char* text, const std::string& prefix) {
    if (ParseArguments(text, "1") == nullptr) {
        if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
        return {};
    }
    const std::string given = prefix + (g_ArgumentSlots[0] != nullptr ? g_ArgumentSlots[0] : "");
    std::size_t begin = 0;
    while (begin < given.size() && AxisOfLetter(given[begin]) < 0) ++begin;
    std::size_t end = begin;
    while (end < given.size() && AxisOfLetter(given[end]) >= 0) ++end;
    return given.substr(begin, end - begin);
}

// The argument as it stands, kept for a restart.
void KeepPreviewText(char* text, int which) {
    if (ParseArguments(text, "1") == nullptr) return;
    KeepRestartRemapText(which, g_ArgumentSlots[0]);
}

int SlaveMasterOf(int axis) {
    return g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::SlaveMaster, axis) : -1;
}

void RemapAxes(const std::string& letters) {
    std::fill(std::begin(g_AxisMapTable), std::end(g_AxisMapTable), -1);
    g_AxisMapActive = 0;
    for (std::size_t k = 0; k < letters.size() && k < app::kMaxAxes; ++k) {
        const int from = AxisOfLetter(letters[k]);
        if (from == static_cast<int>(k)) continue;
        g_AxisMapTable[k] = from;
        g_AxisMapActive = 1;
    }
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const int from = g_AxisMapTable[axis];
        if (from >= 0) {
            g_AxisLettersShown[axis] = g_AxisLetters[from];
        } else if (SlaveMasterOf(axis) < 0) {
            g_AxisLettersShown[axis] = g_AxisLetters[axis];
        }
    }
    WriteDisplayAxisStates();
}

void ShowSlaveLetters() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const int master = SlaveMasterOf(axis);
        if (master >= 0 && master < app::kMaxAxes) {
            g_AxisLettersShown[axis] = g_AxisLetters[master];
        } else if (g_AxisMapTable[axis] < 0) {
            g_AxisLettersShown[axis] = g_AxisLetters[axis];
        }
    }
    WriteDisplayAxisStates();
}

void ReleaseSlaves() {
    QueueDwellSeconds(kReleaseDwellS);
    const int axes = GetAxisCount();
    RunUnderInterruptLock([&] {
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            if (Load(g_SharedMemory, shm::MasterSlave, axis) != -1) {
                Store(g_SharedMemory, shm::AxisDirMask, axis, Load(g_SharedMemory, shm::AxisDirMaskBase, axis));
                Store(g_SharedMemory, shm::MasterSlave, axis, -1);
            }
            Store(g_SharedMemory, shm::SlaveMaster, axis, -1);
            // Slots past the axis count stay absent: no axis is there to move.
            if (axis < axes) Store(g_SharedMemory, shm::AxisPresent, axis, 1);
        }
    });
}

void SlaveAxis(int master, int slave) {
    RunUnderInterruptLock([&] {
        Store(g_SharedMemory, shm::AxisPresent, slave, 0);
        if (slave == master) {
            Store(g_SharedMemory, shm::SlaveMaster, slave, -1);
            return;
        }
        Store(g_SharedMemory, shm::SlaveMaster, slave, master);
        Store(g_SharedMemory, shm::AxisDirMask, master,
              Load(g_SharedMemory, shm::AxisDirMask, master) | Load(g_SharedMemory, shm::AxisDirMask, slave));
        const std::int32_t inverted = Load(g_SharedMemory, shm::DirInvertMask);
        const bool masterInverted = (Load(g_SharedMemory, shm::AxisDirMaskBase, master) & inverted) != 0;
        const bool slaveInverted = (Load(g_SharedMemory, shm::AxisDirMaskBase, slave) & inverted) != 0;
        Store(g_SharedMemory, shm::MasterSlave, master, slave);
        Store(g_SharedMemory, shm::SlaveOpposite, master, masterInverted == slaveInverted ? 1 : -1);
    });
}

void RemapCommand(char* text, int which, const char* prefix) {
    CancelExecuteStage();
    if (text == nullptr) return;
    if (g_PreviewMode.load() != 0) {
        KeepPreviewText(text, which);
        return;
    }
    const std::string letters = LetterRun(text, prefix);
    if (g_LineError == 0) RemapAxes(letters);
}

}  // namespace

void CmdL11(char* text) { RemapCommand(text, motion::kRemapTextL11, ""); }

void ClearAxisLetterRemap() { RemapAxes(""); }

void CmdL12(char* text) {
    const std::string firstTwo(g_AxisLetters, strnlen(g_AxisLetters, 2));
    RemapCommand(text, motion::kRemapTextL12, firstTwo.c_str());
}

void CmdL13(char* text) {
    CancelExecuteStage();
    if (text == nullptr || !ParseStageDue(text, "l13$")) return;
    if (g_PreviewMode.load() != 0) {
        KeepPreviewText(text, motion::kRemapTextL13);
        return;
    }
    const std::string letters = LetterRun(text, "");
    if (g_LineError != 0 || g_SharedMemory == nullptr) return;
    if (letters.empty()) {
        ReleaseSlaves();
    } else if (letters.size() == 2) {
        SlaveAxis(AxisOfLetter(letters[0]), AxisOfLetter(letters[1]));
    } else {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    ShowSlaveLetters();
}
