// The planner's positions taken from the card at a synchronisation point.
#pragma once

// The positions at the synchronisation point: the card's latched step counts become the
// planner's positions, and the deferred state returns to 0.
void SyncPositionsFromCounts();
