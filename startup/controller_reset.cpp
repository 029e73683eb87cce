// The state of every layer a start-up brings up, back to process start.
#include "startup/controller_reset.h"

#include "data/settings/settings_startup.h"
#include "devices/serial_ports.h"
#include "commands/command_state.h"
#include "files/user_data/positions.h"
#include "files/user_data/state.h"
#include "jobs/job_state.h"
#include "machine/state.h"
#include "motion/cardlink/card_link.h"
#include "motion/cardlink/dio_boards.h"
#include "motion/feed_rate.h"
#include "motion/segment_positions.h"
#include "motion/state.h"
#include "startup/startup.h"

// Runs the reset of one layer after another in a fixed sequence, from the card link to the serial
// devices, with no condition and no result. ResetCardLinkState and ResetDioBoards are also build
// steps of the process object table, so changing them affects both.
void ResetControllerState() {
    ResetCardLinkState();
    ResetAppState();
    ResetUserDataState();
    ResetMotionState();
    ResetCommandState();
    ResetMachineState();
    ResetJobState();
    ResetDioBoards();
    ResetStartupSettings();
    ResetFeedRateState();
    ResetSegmentPositions();
    ResetStartupState();
    ResetSerialDevices();
}
