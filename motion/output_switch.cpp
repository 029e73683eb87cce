// The hand-over of the job-side output switching.
#include "motion/output_switch.h"

namespace {
// Forwards output switching and flushing to two functions registered together; a call whose
// pointer is null does nothing, and registering again replaces both pointers.
OutputSwitchFunction g_SwitchOutput = nullptr;
OutputFlushFunction g_FlushOutputs = nullptr;
}  // namespace

void SetOutputSwitch(OutputSwitchFunction switchOutput, OutputFlushFunction flush) {
    g_SwitchOutput = switchOutput;
    g_FlushOutputs = flush;
}

void SwitchOutput(int output, int code) {
    if (g_SwitchOutput != nullptr) g_SwitchOutput(output, code);
}

void FlushSwitchedOutputs() {
    if (g_FlushOutputs != nullptr) g_FlushOutputs();
}
