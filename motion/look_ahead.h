// Look-ahead: the lines after the current one of the top-level job, parsed for their end
// points, and the runs of short segments that turn steadily, marked as curves.
//
// Job thread only.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace motion {
constexpr int kLookAheadLines = 100;
constexpr int kLookAheadLineSize = 256;
}  // namespace motion

struct LookAheadEntry {
    int isShortSegment;  // a G1 in the first two axes no longer than the maximum length
    float curveRadius;   // radius of the curve run of the line; 0 while none
    float curveAngle;    // total turning of that run, degrees
    int distanceMode;    // 'Z' or '[' in force for the line
    int motionCode;      // modal motion word code in force for the line
    float length;        // length of the move in the first two axes
    float direction;     // direction of the move, degrees 0 to 360
    float start[2];      // program coordinates in the first two axes
    float end[2];
    int lineNumber;      // the line counter value the line will have when it runs
};

// The buffer is a ring: entry i lives in slot g_LookAheadHead + i (wrapped), so dropping
// entry 0 as each line runs moves no line and no entry.
extern char g_LookAheadLineSlots[motion::kLookAheadLines][motion::kLookAheadLineSize];
extern LookAheadEntry g_LookAheadEntrySlots[motion::kLookAheadLines];
extern int g_LookAheadHead;
extern int g_LookAheadCount;

// A buffered line's letters are upper-cased as the line parser upper-cases a line: a to z
// only, whatever the locale.
inline char LookAheadUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Entry i (0 to kLookAheadLines - 1) and its line text.
inline int LookAheadSlot(int i) {
    const int slot = g_LookAheadHead + i;
    return slot >= motion::kLookAheadLines ? slot - motion::kLookAheadLines : slot;
}
inline LookAheadEntry& LookAheadEntryAt(int i) { return g_LookAheadEntrySlots[LookAheadSlot(i)]; }
inline char* LookAheadLineAt(int i) { return g_LookAheadLineSlots[LookAheadSlot(i)]; }
// Where the line after the last buffered one starts in the job file.
extern long g_LookAheadResumeOffset;

// Bytes of the job file read ahead of the buffered lines: topping the buffer up takes
// its next line from here, and the file is sought and read only when they run out.
struct LookAheadWindow {
    std::string bytes;
    long offset = 0;        // file offset of bytes[0]
    std::size_t used = 0;   // bytes taken into the buffer; offset + used is the resume offset
    bool atEnd = false;     // the last read reached the end of the file
};
extern LookAheadWindow g_LookAheadWindow;

// The curve feed of the linear planner: the X and Y feeds (steps per second) saved when a
// curve line lowered them, whether they are saved, and the lowered feeds.
struct CurveFeedState {
    int saved;
    int savedRate[2];
    int curveRate[2];
};
extern CurveFeedState g_CurveFeedState;

// After a line of `file` has been read into g_LineBuffer (not yet counted): with G08= on
// at level 0 of a user file, entry 0 becomes that line and the buffer holds it and up
// to 99 lines after it, parsed; the file is left where it was. Otherwise the buffer is
// emptied. A buffer whose entry 0 (or, after a line that was not planned as a curve
// line, entry 1) is the line read is kept and topped up.
void RefillLookAhead(std::FILE* file);

// Parses buffered line i (upper-casing it) into its entry; leaves no interpreter error.
// Entry 0 is the line about to be counted; each later entry is numbered one on.
void BufferLookAheadLine(int i);
// Drops entry 0, so entries 1 to count - 1 become 0 to count - 2; the caller counts down.
void ShiftLookAhead(int count);
// Marks the runs of short segments at the head of the buffer that turn steadily in one
// direction with their radius and total turning.
void DetectCurveRuns();
// For the move being planned (PlanLinearMove, before its step rates): when its line is
// entry 0, lowers the X and Y feeds to the curve feed of the entry's run (or puts saved
// feeds back for an entry outside any run) and drops the entry; on any other line puts
// saved feeds back. Shows every feed it changes.
void ApplyCurveFeed();
// Puts the X and Y feeds saved by ApplyCurveFeed back (arcs plan at their own feed).
void RestoreCurveFeed();

// An empty buffer and no saved curve feeds.
void ResetLookAhead();
