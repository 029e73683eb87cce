// The delayed commands' run-time marks.
#include "app/settings/delayed_command_marks.h"

#include "app/settings/settings_zero.h"

int g_DelayedCommandMarks[app::kDelayedCommandSlots];

void ResetDelayedCommandMarks() { ZeroSettings(g_DelayedCommandMarks); }
