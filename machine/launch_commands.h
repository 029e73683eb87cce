// L41 and L41.1: a job opens a document or starts a program.
//
// An executable file starts as a program; anything else opens with the desktop's
// opener, xdg-open. Both go through the platform's launcher with an argument list, never a
// shell, and neither waits for what it started. Not in previews.
#pragma once

#include <string>
#include <vector>

struct ProgramLaunch {
    std::string program;
    std::vector<std::string> args;
    std::string folder;
};

// The arguments of a parameter text: split at blanks and tabs, a double-quoted stretch
// kept whole (its quotes dropped); nothing else is interpreted.
std::vector<std::string> SplitLaunchParameters(const std::string& parameters);

// What opening `file` with `parameters` in the start folder `folder` (empty: the program
// folder) starts. The file is found as the launcher finds programs: in the program
// folder, then, for a bare name, along PATH. An executable starts with the parameters as
// its arguments; anything else goes to xdg-open, as its full path when the program folder
// holds it, else as written. False for an empty file.
bool ProgramLaunchFor(const std::string& file, const std::string& parameters, const std::string& folder,
                      ProgramLaunch& launch);

// L41: one text, the file to open. L41.1: C the file, P its parameters, D the start
// folder.
void CmdL41(char* text);
void CmdL41_1(char* text);

// The texts of both commands emptied.
void ResetLaunchCommands();
