// The job kind and the screen jog flag.
#include "app/state/job_mode.h"

int g_JobMode;
int g_JogInProgress;

void ResetJobMode() {
    g_JobMode = motion::kJobIdle;
    g_JogInProgress = 0;
}
