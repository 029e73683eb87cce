// Where the planner and the job thread tell the tool path view about a job: the screen
// registers these at start-up, and each stays a no-op until it does.
#pragma once

struct PathRecordingHooks {
    // Job thread, when a job file starts, before its first line.
    void (*beginJob)(const char* jobPath) = nullptr;
    // Planner, first step of every planned move (g_AxisPosition to g_AxisSegmentEnd).
    void (*recordSegment)() = nullptr;
    // Job thread, at the end of every job: the run mode and whether it ended by an error or
    // a stop.
    void (*endJob)(int runMode, int incomplete) = nullptr;
    // Bitmap engraving, outside preview: the image as an engraving starts (the job thread
    // waits until the screen has shown it), and the rows engraved so far after each row.
    void (*showBitmapJob)(const char* imageFile, int n) = nullptr;
    void (*showEngraveRow)(int row) = nullptr;
};
extern PathRecordingHooks g_PathRecordingHooks;
