// L213, L214, L215 and L900.
#include "machine/motor_select_commands.h"

#include <cstdint>

#include "data/state/machine_busy.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "machine/homing_engine.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// The engine sends its value to the card as the step-line setting (card command 227).
constexpr int kCommandStepLines = 18;

// Chooses which motors drive an axis, its own, the slave's or both, and sets the step lines of
// named axes. The call with a text leaves the axis arguments in g_CommandValues, and the later
// call without one reads them from there. A motor choice changes the controller's masks in shared
// memory at once, while the engine learns of it through a queued command record.
enum class Motors { kOwn, kSlave, kBoth };

// The controller's fields change only on a real run: a preview pass queues no record,
// so the engine's step bits would stay while the planner's direction bits moved on.
bool Acting() { return g_PreviewMode.load() == 0 && g_SharedMemory != nullptr; }

// The smaller of the two counts, so the loops stay within the argument slots the parse was given.
int AxisCount() {
    const int axes = GetAxisCount();
    return axes < interp::kAxisArgumentSlots ? axes : interp::kAxisArgumentSlots;
}

// Builds each mask by joining the bits of the chosen motors; a motor left out contributes 0. With
// an own mask of 0x04 and a slave mask of 0x10, kBoth gives 0x14 and kSlave gives 0x10.
void DriveMotors(int axis, Motors motors) {
    AppDriverSharedMemory* b = g_SharedMemory;
    const bool own = motors != Motors::kSlave;
    const bool slave = motors != Motors::kOwn;
    const std::int32_t low = (own ? Load(b, shm::Motor1LowLimitMask, axis) : 0) |
                             (slave ? Load(b, shm::Motor2LowLimitMask, axis) : 0);
    const std::int32_t high = (own ? Load(b, shm::Motor1HighLimitMask, axis) : 0) |
                              (slave ? Load(b, shm::Motor2HighLimitMask, axis) : 0);
    const std::int32_t dir = (own ? Load(b, shm::Motor1DirMask, axis) : 0) |
                             (slave ? Load(b, shm::Motor2DirMask, axis) : 0);
    // The limit masks change together with the motors, so the switches of a motor left out no
    // longer count in the axis's masks.
    Store(b, shm::LowLimitMaskBase, axis, low);
    Store(b, shm::HighLimitMaskBase, axis, high);
    // The engine reads the direction bits too.
    LockedStore(b, shm::AxisDirMask, axis, dir);
    // The record carries only the axis besides the command, so the choice of motors has to lie in
    // the command number.
    const int command = motors == Motors::kOwn     ? machine::kCommandFirstMotor
                        : motors == Motors::kSlave ? machine::kCommandSecondMotor
                                                   : machine::kCommandBothMotors;
    QueueCommandRecord(command, axis, 0, 0, 0, 0, DisplayWritePosition());
}

void SelectMotors(char* text, Motors motors) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (!Acting()) return;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        // Only whether the axis was given matters here, not its value. Each named axis queues its
        // own record.
        if (Given(g_CommandValues[axis])) DriveMotors(axis, motors);
    }
}

}  // namespace

void CmdL213(char* text) { SelectMotors(text, Motors::kOwn); }
void CmdL214(char* text) { SelectMotors(text, Motors::kSlave); }
void CmdL215(char* text) { SelectMotors(text, Motors::kBoth); }

void CmdL900(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (!Acting()) return;
    std::int32_t lines = 0;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        // The named axes share one mask: step bits 0x01 and 0x04 make 0x05. With no axis named it
        // stays 0, and the record is queued all the same.
        if (Given(g_CommandValues[axis])) lines |= Load(g_SharedMemory, shm::AxisStepMask, axis);
    }
    QueueCommandRecord(kCommandStepLines, lines, 0, 0, 0, 0, DisplayWritePosition());
}
