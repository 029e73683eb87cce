// Outputs that follow the motion (the axis brakes), switched through the I/O image's
// job-side output commands, which live above this layer and hand themselves in at
// start-up. Until they do, nothing is switched.
#pragma once

using OutputSwitchFunction = void (*)(int output, int code);
using OutputFlushFunction = void (*)();

void SetOutputSwitch(OutputSwitchFunction switchOutput, OutputFlushFunction flush);

// SetOutput and FlushOutputs of the I/O image: output 1 to 128, code 2011 on and 2012 off
// with the settle dwells.
void SwitchOutput(int output, int code);
void FlushSwitchedOutputs();
