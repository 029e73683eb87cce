// The derivations for the height controls and the pendant that the settings reader makes
// once the file's last line is read.
#pragma once

#include "data/shared/shared_block.h"

// Each feed of the torch and laser height feed tables as a step period of the height
// axis in TickClock ticks (0 for no feed or no height axis), for the controls the file
// configured. Runs once the height axis is checked against the axis count.
void DeriveHeightFeedPeriods(const AppDriverSharedMemory* block);

// The pendant's display places mapped to axis slots, from its axis letters or, without
// them, in axis order. Runs once the axis letters are cut to the axis count.
void BuildPendantAxisMap();
