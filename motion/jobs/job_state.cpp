// ResetJobState over the jobs layer's state holders.
#include "motion/jobs/job_state.h"

#include "motion/jobs/job_runner.h"
#include "motion/jobs/job_thread.h"

void ResetJobState() {
    ResetJobRunner();
    ResetJobThread();
}
