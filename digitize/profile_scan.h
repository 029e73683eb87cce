// Profile digitizing: L810 walks the probe along a line in X or Y, touching the surface
// at every step, into a profile text file; L810.1 names the section the next profiles
// belong to; L810.2 merges a section's centre and slice profiles into one file.
//
// Job thread only. Each step of L810 queues one move and defers the next step, so every
// step sees the final position and latches of the move before it.
#pragma once

#include <string>

namespace digitize {
constexpr int kErrorCouldNotCloseFile = 62;
constexpr int kErrorRadiusCompensation = 61;
}  // namespace digitize

// The run state of one L810 scan (machine units, machine coordinates unless noted).
struct ProfileScan {
    std::string file;  // the profile file's full path
    float stepX;
    float stepY;
    float givenX;      // the X argument, or unset
    float givenY;
    float spanX;       // the X argument, or 0
    float spanY;
    float endX;
    float endY;
    float lift;        // K; unset until a K is given (the probe settings' lift)
    float stepLength;  // default step of I
    float lineStep;    // this scan's I, or the default
    float trip[3];     // X, Y and probe axis at the last touch
    float last[3];     // the last recorded touch; unset after the start
    float startZ;      // the probe axis where the scan started
    // The line error a descent that cannot be made leaves for the end of the scan, after
    // the retract (0: none), and its text.
    int stopError;
    std::string stopText;
};
extern ProfileScan g_ProfileScan;
extern std::string g_SectionName;
extern int g_SectionPending;

void CmdL810(char* text);
void CmdL810_1(char* text);
void CmdL810_2(char* text);

// Back to start-up values.
void ResetProfileScan();
// The file `name` in the program folder; empty when the name would leave it (an absolute
// path, a "..") or is empty.
std::string ProgramFolderFile(const std::string& name);
// The first blank- or comma-separated word of `text`, removed from it (blanked).
std::string TakeFirstWord(char* text);
// The three comma-separated numbers of a point line "x, y, z"; false when it has fewer.
bool ReadThreeValues(const char* line, double& x, double& y, double& z);
