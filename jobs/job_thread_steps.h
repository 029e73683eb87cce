// The job thread's own steps at the end of a job, each a function so that the thread
// procedure reads as the job's life. Job thread only.
#pragma once

// The stop notices of a stopped job by its stop code; a file job adds the line reached.
void ReportAbort(int stopCode);

// A stop code may have masked one motor of a two-motor axis (squaring); the axis drives
// and watches both again.
void RestoreDualMotorMasks();

// A stopped job keeps the work mode and work offsets the screen had shown when the
// machine stopped, not those of lines planned beyond it.
void TakeShownWorkMode();

// Tools a tool changer's macro reached on the card become the current tools, with the
// tool length offset of the changer's axis from the tool library or the card's register.
void TakeToolsReached();

// The planner's per-job feed markers (G93, G95) and the one-line distance mode cleared.
void ClearFeedMarkers();

// The per-job words put back for the next job: line texts shown, the height hold and the
// jog state of the settings, the lines of submitted commands shown again.
void ResetAfterJob();
