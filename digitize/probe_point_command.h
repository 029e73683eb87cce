// L83 probes one point and appends it to scan.csv; L800 puts the probe guard off and
// closes scan.csv, L801 puts the guard on.
#pragma once

void CmdL83(char* text);
void CmdL800(char* text);
void CmdL801(char* text);

// Closes scan.csv when it is open.
void CloseScanTextFile();
