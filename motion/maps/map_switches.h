// The map switches a Simulate or View pass flips in place of the real ones, and the mark
// of a move that sheds a map's corrections.
#pragma once

namespace motion {
// g_PreviewMapSwitches: 0-7 the axis maps, then the surface and the grid map.
constexpr int kPreviewSurfaceSwitch = 8;
constexpr int kPreviewGridSwitch = 9;
constexpr int kPreviewMapSwitches = 10;
}  // namespace motion

extern int g_PreviewMapSwitches[motion::kPreviewMapSwitches];
// Set while a map switching command's move runs: the move only brings the card to where
// the planner already is, so an axis still waiting to be homed does not refuse it.
extern int g_MapSwitchMove;

void ResetMapSwitches();
