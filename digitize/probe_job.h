// What the job runner and the job thread do for the probing commands at the start and
// the end of a job.
#pragma once

// Start of a job: no scan runs, the probing-motion state and the attempt count of
// L82.1-L82.3 start afresh.
void StartProbeJob();
// The ring has ended with a scan still running or finishing (a stop, an error): notice
// 44 and the export of what scan.bin holds.
void FinishProbeScanAtJobEnd();
// End of every job: the guard byte and the compensation switches the probing commands
// saved go back, and the scan files still open are closed.
void RestoreProbeJobState();
