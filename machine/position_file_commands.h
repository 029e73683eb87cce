// The position files and the return to the job's start: L400 writes a program that puts
// the machine back where it stands, L401 returns to where the job started, L402 writes
// the position to a file once the machine has stopped.
#pragma once

#include <string>

namespace machine {
constexpr int kPositionFileNameSize = 256;
}  // namespace machine

// L402's file name, kept from its parse stage to its execute stage.
extern char g_PositionFileName[machine::kPositionFileNameSize];

// The return program L400 writes, from the current positions and work offsets.
std::string ReturnProgramText();

// A file name of the program folder (no absolute name, no ".." step); the return program
// is written at once, also in previews.
void CmdL400(char* text);
// Three rapid moves in machine coordinates: the vertical axes to 0, the others to the
// job's start, the vertical axes to the job's start. Axes with no start stay.
void CmdL401(char* text);
// A file name of the program folder: "[Positions File]" and one line per axis.
void CmdL402(char* text);

void ResetPositionFileCommands();
