// The job runner's side of cutter radius compensation: the lines of a job file go
// through the compensation engine while it is on, and its lines come back out in order.
// Job thread only.
#pragma once

// Takes the engine's next line into g_LineBuffer. True when there is one to execute
// (`fromCutterComp` set; `countIt` cleared for a lead-in or joining move, whose text is
// not shown); false when the engine holds nothing to give and the next line must be read
// from the file. A dropped move is counted and shown on the way, never executed.
bool TakeCompensatedLine(int* countIt, int* fromCutterComp);

// Hands the line just read into g_LineBuffer to the engine while compensation is on.
// True when the engine took it (the caller asks for its output); false when the line
// runs as read: compensation is off, the line ends a sub-file's stream, it is one the
// runner refuses anyway (`refused`: too long, a NUL byte), or the engine refused it with
// an error. At the end of the top file the line "G40" is handed in instead, so that
// everything held is given back.
bool HandToCutterComp(bool refused);
