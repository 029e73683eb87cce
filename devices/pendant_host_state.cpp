// The pendant's shared state and its wheel-step queue.
#include "devices/pendant_host_state.h"

#include <algorithm>
#include <cstdio>

// Holds the one pendant state and works its wheel-step queue: steps join at the end, and a run of
// equal steps leaves from the front to become a single move line.
PendantHostState g_PendantHost;

void ResetPendantHostState() { g_PendantHost = PendantHostState{}; }

bool PendantStepQueue::Append(int axis, float increment) {
    if (count >= kPendantStepQueueSize) return false;
    entries[count++] = {axis, increment};
    return true;
}

PendantStepQueue::Run PendantStepQueue::TakeLeadingRun() {
    Run run;
    if (count == 0) return run;
    const PendantStep first = entries[0];
    while (run.count < count && entries[run.count].axis == first.axis &&
           entries[run.count].increment == first.increment) {
        ++run.count;
    }
    run.axis = first.axis;
    // Three steps of 0.01 become one move of 0.03. A step back ends the run, as its increment has
    // the other sign.
    run.increment = first.increment * static_cast<float>(run.count);
    std::copy(entries + run.count, entries + count, entries);
    count -= run.count;
    return run;
}

std::string PendantStepLine(char axisLetter, float increment) {
    char line[64];
    std::snprintf(line, sizeof line, "L91 G0 %c%.3f\n", axisLetter, static_cast<double>(increment));
    return line;
}
