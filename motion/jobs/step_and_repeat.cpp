// Step and repeat: no repeat can be set yet (its command ends with error 31).
#include "motion/jobs/step_and_repeat.h"

int StepAndRepeat(int /*phase*/) { return 0; }
