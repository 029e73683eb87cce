// The run-time marks of the delayed maintenance commands ("AUTODELAYCMD="): per entry,
// the total running time at which its command last ran. Kept in the machine state file.
//
// User-interface thread (the view's periodic check); start-up loads them.
#pragma once

#include "data/settings/settings_folders.h"

extern int g_DelayedCommandMarks[app::kDelayedCommandSlots];

void ResetDelayedCommandMarks();
