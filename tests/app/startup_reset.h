// Puts every piece of state a start-up touches back to process start, for the start-up
// and screen tests.
#pragma once

#include "app/positions.h"
#include "app/settings_startup.h"
#include "app/startup.h"
#include "app/state.h"
#include "interp/state.h"
#include "motion/card_link.h"
#include "motion/dio_boards.h"
#include "motion/feed_rate.h"
#include "motion/segment_positions.h"
#include "motion/state.h"

namespace startuptest {

inline void ResetStartedController() {
    ResetCardLinkState();
    ResetAppState();
    ResetUserDataState();
    ResetMotionState();
    ResetInterpState();
    ResetDioBoards();
    ResetStartupSettings();
    ResetFeedRateState();
    ResetSegmentPositions();
    ResetStartupState();
}

}  // namespace startuptest
