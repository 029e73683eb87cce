// Look-ahead: the lines after the current one of the top-level job, parsed for their end
// points, and the runs of short segments that turn steadily, marked as curves.
//
// Job thread only.
#pragma once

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

extern char g_LookAheadLines[motion::kLookAheadLines][motion::kLookAheadLineSize];
extern int g_LookAheadCount;
extern LookAheadEntry g_LookAheadEntries[motion::kLookAheadLines];

// Parses buffered line i (upper-casing it) into its entry; leaves no interpreter error.
void BufferLookAheadLine(int i);
// Drops entry 0 and moves entries 1 to count - 1 down by one; the caller counts down.
void ShiftLookAhead(int count);
// Marks the runs of short segments at the head of the buffer that turn steadily in one
// direction with their radius and total turning.
void DetectCurveRuns();
// An empty buffer.
void ResetLookAhead();
