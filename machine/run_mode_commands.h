// L100 and L910, L911: the end of a job restart's preamble, and the line display with or
// without the program text.
#pragma once

// L100: at the end of the restart preamble, the modes saved at the restart line are put
// back and that line runs; nothing while no preamble runs.
void CmdL100(char* text);
// L910: line records carry the line number only, until L911 or the end of the job.
void CmdL910(char* text);
// L911: line records carry the program text again.
void CmdL911(char* text);
