// A resume from a pause that waits the continue delay (CONTDELAY=) on a thread of its own,
// so the caller (the screen's thread) is never held for the delay, and that a stop can
// cancel while it waits: a cancelled resume never starts motion again.
#pragma once

// Resumes the pause: at once without a delay, else the outputs are restored now and
// motion resumes once the delay has passed. Nothing when no pause waits to be resumed or
// a resume already waits its delay.
void ScheduleResumeFromPause();
// True while a resume waits its delay.
bool ResumeScheduled();
// A resume still waiting its delay will not resume; returns once its thread has ended.
// Also when the program closes.
void CancelScheduledResume();
