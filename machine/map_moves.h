// The moves of the map commands: rapid, absolute for the one move, in machine
// coordinates, from the targets set with SetAxisTarget.
#pragma once

// With g_MapSwitchMove set for its length, so an axis waiting to be homed lets the card
// shed or take up a correction where the planner already stands.
void MapSwitchMove();
// A rapid move in machine coordinates; `workOffsets` applies the work offsets.
void MachineRapidMove(bool workOffsets = false);
