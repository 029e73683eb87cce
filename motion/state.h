// Reset of the motion layer's state: the planner, the ring writers, the display queue,
// the card link and the nesting levels, with the run state they share with the layers
// above.
#pragma once

#include "data/state/run_state.h"

// Puts the run state, the display queue's and the ring writers' state, the card link and
// the nesting levels back to their start-up values.
void ResetMotionState();
