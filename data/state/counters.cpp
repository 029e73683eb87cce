// The operator's counters.
#include "data/state/counters.h"

// Storage for the counters, zero from the start; ResetCounters clears them together.
int g_Counters[machine::kCounterCount] = {};
JobCount g_JobCount = {};

void ResetCounters() {
    for (int& counter : g_Counters) {
        counter = 0;
    }
    g_JobCount = {};
}
