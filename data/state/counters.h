// The operator's counters: the ten user counters of L503 and the job count of the
// counted job file, both shown in the counter windows.
#pragma once

namespace machine {
constexpr int kCounterCount = 10;
constexpr int kJobCountTextSize = 256;
}  // namespace machine

// Kept with the machine state.
extern int g_Counters[machine::kCounterCount];

// Completed runs of the counted job file.
struct JobCount {
    char text[machine::kJobCountTextSize];  // the job file name counted
    int count;
    int countingOn;
};
extern JobCount g_JobCount;

void ResetCounters();
