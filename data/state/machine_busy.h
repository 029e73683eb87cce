// The busy test that guards commands and dialogs, and the configured axis count.
#pragma once

// True while the ring runs (QueueRunFlag non-zero), a continuous jog runs, a preview pass
// runs or the job thread exists. Safe from any thread; false parts without a block.
bool IsMachineBusy();

// The number of configured axes (AxisCount of the shared block), held to 0-8 so it can
// bound loops over the per-axis arrays; 0 before the block exists.
int GetAxisCount();
