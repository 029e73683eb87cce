// Step and repeat: further passes of the top job file, shifted by the repeat offsets.
#pragma once

// Phase 0 starts afresh at a job start; phase 2 at the end of the top stream asks whether
// another pass runs (1, the file rewound) or not (0). No repeat is ever set until the
// repeat command is built, so it answers "no pass".
int StepAndRepeat(int phase);
