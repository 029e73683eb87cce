// The step tables of the soft limits and boundaries. They come with the soft-limit
// checks, which are the only readers; until then the limits are kept in units only.
#include "motion/soft_limits.h"

void RecomputeStepLimits() {}
