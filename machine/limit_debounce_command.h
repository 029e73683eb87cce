// L901: the number of reads a limit input must hold before it counts, for every axis.
// Waits for the machine to stop.
#pragma once

void CmdL901(char* text);
