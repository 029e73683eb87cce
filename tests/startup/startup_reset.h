// Puts every piece of state a start-up touches back to process start, for the start-up
// and screen tests.
#pragma once

#include "files/user_data/positions.h"
#include "data/settings/settings_startup.h"
#include "startup/controller_reset.h"
#include "startup/startup.h"
#include "files/user_data/state.h"
#include "devices/serial_ports.h"
#include "commands/command_state.h"
#include "machine/state.h"
#include "motion/cardlink/card_link.h"
#include "motion/cardlink/dio_boards.h"
#include "motion/feed_rate.h"
#include "jobs/job_state.h"
#include "motion/segment_positions.h"
#include "motion/state.h"

namespace startuptest {

inline void ResetStartedController() { ResetControllerState(); }

}  // namespace startuptest
