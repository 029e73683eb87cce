// The limit switches the settings configured, put back in force after homing or after a
// job chose alternate switches.
#pragma once

// Each axis's own switches, with a slave's own beside them when it has its own. Written
// under the interrupt lock: the engine reads the masks while it runs.
void RestoreConfiguredLimitMasks();
