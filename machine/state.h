// Reset of the machine subsystem's process-wide state: registers, counters.
#pragma once

// Puts the registers and job counters back to their start-up values.
void ResetMachineState();
