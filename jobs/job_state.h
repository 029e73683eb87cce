// Reset of the jobs layer's own state: the job runner's and the job thread's.
#pragma once

// ResetJobRunner and ResetJobThread. The layers below have resets of their own
// (ResetMotionState, ResetCommandState); a test that runs whole jobs calls them too.
void ResetJobState();
