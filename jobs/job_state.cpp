// ResetJobState over the jobs layer's state holders.
#include "jobs/job_state.h"

#include "jobs/job_runner.h"
#include "jobs/job_thread.h"

void ResetJobState() {
    ResetJobRunner();
    ResetJobThread();
}
