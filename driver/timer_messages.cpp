// Timer, counter and port message handlers not built yet: each acts as its feature off.
#include "driver/timer_messages.h"

void KpProgramStepTimers() {}
void KpStartFreeRunTimers() {}
void KpReadFrequencyCounters() {}
void KpStartTimerOutput() {}
void KpReadInputs() {}
void KpShutdownTimersAndOutputs() {}
void KpStartFrequencyOutput() {}
void KpUpdateFrequencyOutput() {}
void KpStartPwmTimer() {}
void KpUpdatePwmTimer() {}
