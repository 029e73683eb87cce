// What kind of job runs, and whether a screen jog runs: read by the move executor's
// automatic output.
//
// Job thread (written at job start and end) and the user-interface thread (the jog flag);
// plain words.
#pragma once

namespace motion {
// g_JobMode values.
constexpr int kJobIdle = 0;
constexpr int kJobCommandLine = 1;
constexpr int kJobCommandLineSubFile = 2;
constexpr int kJobFile = 3;
constexpr int kJobBitmap = 4;
}  // namespace motion

extern int g_JobMode;
extern int g_JogInProgress;
// The screen's jog choice: 1-4 step jogs of 0.001, 0.01, 0.1 and 1, 5-7 continuous slow,
// medium and fast, 8 the custom step; 0 until the screen chooses.
extern int g_JogMode;

void ResetJobMode();
