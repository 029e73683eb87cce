// The job kind, the screen jog flag and the jog choice.
#include "data/state/job_mode.h"

int g_JobMode;
int g_JogInProgress;
int g_JogMode;

void ResetJobMode() {
    g_JobMode = motion::kJobIdle;
    g_JogInProgress = 0;
    g_JogMode = 0;
}
