// Timer, counter and port messages: the card's interval timer used as step timer,
// frequency counter, frequency and PWM output, and the input ports.
//
// Until their handlers land each one does what the finished handler does when its
// feature is not configured: it touches no register and changes no field. The message
// table answers 1 for all of them, as it does when they are done.
#pragma once

void KpProgramStepTimers();       // message 11
void KpStartFreeRunTimers();      // message 13
void KpReadFrequencyCounters();   // message 14
void KpStartTimerOutput();        // message 15
void KpReadInputs();              // message 21
void KpShutdownTimersAndOutputs();  // message 22
void KpStartFrequencyOutput();    // message 28
void KpUpdateFrequencyOutput();   // message 29
void KpStartPwmTimer();           // message 30
void KpUpdatePwmTimer();          // message 31
