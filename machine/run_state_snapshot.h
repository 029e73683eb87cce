// The interpreter state a Simulate or View pass saves at its start and puts back at its
// end, so a pass leaves the controller as it found it.
//
// Job thread only.
#pragma once

// Keeps the snapshot, gives the pass copies of the live map switches and virtual inputs
// to change, and switches the line records off.
void SaveRunState();
// Puts the snapshot back: the unit first (rescaling everything held), then the modes,
// rates, scaling, tools and switches; the line records on again.
void RestoreRunState();
// Map switches and virtual inputs as the snapshot holds them: the live ones, which the
// pass only changed in its copies.
void RestoreSavedSwitches();
// The tool of changer `changer` (0 or 1) when the snapshot was taken.
int SavedRunStateTool(int changer);
// The tool length offset of `axis` (its first work shift) and its work offset back to
// what they were when the snapshot was taken.
void RestoreSavedToolOffset(int axis);
// The planner back where the pass began, machine coordinates and steps.
void RestoreSavedPosition();
