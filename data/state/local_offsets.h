// The local offsets G92 without words and G92.3 put aside, per axis slot, so G92.3 can
// bring them back. Kept in the machine state file.
//
// Job thread; start-up loads them.
#pragma once

#include "data/settings/settings.h"

extern float g_LastLocalOffset[app::kMaxAxes];

void ResetLastLocalOffset();
