// The derivations the settings reader makes once the file's last line is read, each
// needing the whole file.
#pragma once

#include "files/settings_file/machine_ini.h"
#include "data/shared/shared_block.h"

// The card's own A/D input for height control switches the frequency counters off.
void DropFrequencyCounters(AppDriverSharedMemory* block);
// Too short a curve feed table falls back to the automatic limits (notice 572); a
// usable one is sorted by radius.
void FinishCurveFeeds();
// Counts the enabled axes into AxisCount and checks them against the demo mode, the
// vector laser (notice 502) and the scanners (notice 505); cuts the axis letters.
void CountAxes(AppDriverSharedMemory* block);
// Makes `knife` (an axis slot below the axis count) the rotary knife axis the card
// follows: its steps per turn and its step period at the axis's velocity (0 without one).
void SetKnifeAxisWords(AppDriverSharedMemory* block, int knife);
// Step pulse, height-adjust and knife words from the clock and the axis settings.
void DeriveCardTimings(const MachineIniReader& reader, AppDriverSharedMemory* block);
// Step rates, and axis velocities held to the step rate limit (notice 506).
void LimitAxisVelocities(AppDriverSharedMemory* block);
// Table extents in inches and the path view's window.
void DeriveViewWindow();
// After the close: axes of kind 0 disabled, compensation maps allocated, alternate
// homing moves of single-motor axes cleared.
void FinishAxes(const MachineIniReader& reader, AppDriverSharedMemory* block);
