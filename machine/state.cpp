// ResetMachineState over every state holder of the machine subsystem.
#include "machine/state.h"

#include "data/state/counters.h"
#include "machine/feed_override_commands.h"
#include "machine/input_actions.h"
#include "machine/input_functions.h"
#include "machine/input_wait_commands.h"
#include "machine/job_list_commands.h"
#include "machine/launch_commands.h"
#include "machine/material_rect_commands.h"
#include "machine/output_commands.h"
#include "machine/position_file_commands.h"
#include "machine/position_record_commands.h"
#include "machine/spindle_output.h"
#include "machine/step_and_repeat.h"
#include "machine/virtual_input_commands.h"
#include "data/state/registers.h"

// Puts the subsystem back to its start-up state by calling the reset of one state holder after
// another, registers and counters first. It knows nothing of their contents, so a new holder is
// reset only once its call is added here. ResetSpindleOutput, for one, clears the started flag, so
// the next frequency starts the counter again.
void ResetMachineState() {
    ResetRegisters();
    ResetCounters();
    ResetJobListCommands();
    ResetInputActions();
    ResetInputFunctions();
    ResetInputWaitCommands();
    ResetOutputCommands();
    ResetPositionFileCommands();
    ResetPositionRecordCommands();
    ResetMaterialRect();
    ResetSpindleOutput();
    ResetStepAndRepeat();
    ResetVirtualInputCommands();
    ResetFeedOverrideCommands();
    ResetLaunchCommands();
}
