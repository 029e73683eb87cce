// Timer, counter and port messages: the card's interval timer used as step timer,
// frequency counter, frequency and PWM output, and the input ports.
//
// Each start handler acts only when its feature is configured; otherwise the message
// touches no register and changes no field. The message table answers 1 for all of them.
#pragma once

#include <cstdint>

// The PWM duty last loaded into counter 0; 0 while counter 2's pin is held low.
extern uint16_t KpPwmDutySent;
// Counter 2's frequency output is held low for a divisor of 0: the next divisor must set
// its square-wave mode again before the count.
extern int32_t KpFreqOutputHeld;

void KpProgramStepTimers();         // message 11
void KpStartFreeRunTimers();        // message 13
void KpReadFrequencyCounters();     // message 14
void KpStartTimerOutput();          // message 15
void KpReadInputs();                // message 21
void KpShutdownTimersAndOutputs();  // message 22
void KpStartFrequencyOutput();      // message 28
void KpUpdateFrequencyOutput();     // message 29
void KpStartPwmTimer();             // message 30
void KpUpdatePwmTimer();            // message 31

// Back to the state at load: no PWM duty sent, the frequency output not held.
void KpResetTimerMessages();
