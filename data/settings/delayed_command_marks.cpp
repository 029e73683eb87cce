// The delayed commands' run-time marks.
#include "data/settings/delayed_command_marks.h"

#include "data/settings/settings_zero.h"

int g_DelayedCommandMarks[app::kDelayedCommandSlots];

void ResetDelayedCommandMarks() { ZeroSettings(g_DelayedCommandMarks); }
