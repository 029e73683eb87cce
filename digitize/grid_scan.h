// The grid scans: L803 ("Up/Down") probes each node from a safe height, L802
// ("Up/Down/Side") stays near the surface and lifts over walls it meets. Step 0 sets the
// scan up and opens scan.bin; the job runner then drives the grid node by node
// (StepScanGrid, StepUpDownScanGrid), each node a chain of steps through the deferred
// command; EndScanOutput closes the files and exports the grid as STL. L804 exports again.
#pragma once

#include <string>

void CmdL802(char* text);
void CmdL803(char* text);
void CmdL804(char* text);

// One serpentine step of the grid: the next node's command line, or the end of the scan.
void StepScanGrid();        // L803
void StepUpDownScanGrid();  // L802
// Closes scan.csv and scan.bin, exports scan.bin as STL and makes the scan idle.
void EndScanOutput();

// The job runner's part: one grid step or the end of the output when a scan runs.
// False when no scan runs.
bool StepProbeScan();
