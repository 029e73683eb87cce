// Handlers of the feed word (F, code "F0") and the spindle word (S, code "S0").
#pragma once

// Stores the line's feed and the axes named after it; alone on a line it sets the feed
// rate of those axes, or of the default feed group.
void CmdF0(char* text);
// Sets the spindle speed once the machine has reached this point of the program.
void CmdS0(char* text);

// The spindle outputs besides the macro file (D/A, frequency and PWM) belong to the
// machine layer, which gives their setter here when it registers its commands. The
// setter drives the output kind's output for g_SpindleSpeed and may set g_LineError.
// Without one, an S word for a configured output of those kinds ends with error 31.
using SpindleOutputSetter = void (*)();
void SetSpindleOutputSetter(SpindleOutputSetter setter);
