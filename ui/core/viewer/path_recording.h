// The job-side hooks of the tool path view: they record every planned move into the draw
// file and write the display records that the screen replays in step with the machine.
// Job thread, except InvalidateDrawCache and the draw file's screen-side use.
#pragma once

#include <atomic>

#include "ui/core/viewer/draw_file.h"

// The graphic pane's draw file: opened and appended on the job thread, read, finished and
// deleted on the screen thread.
extern CViewDispFile g_DrawFile;
// 1 while the current job is being recorded.
extern std::atomic<int> g_DrawRecording;
// A restart line held back while an Auto Preview pass draws the job; 0 none.
extern std::atomic<int> g_PendingRestartLine;

// The header of a recording started now: every setting that changes the drawn path.
DrawFileHeader CurrentDrawHeader();

void BeginJobDrawing(const char* jobPath);
void RecordDrawSegment();
void EndJobDrawing(int runMode, int incomplete);
// The stored positions were saved: the next run of an unchanged job records again.
void InvalidateDrawCache();
// Bitmap engraving's hooks: the image shown before engraving and each engraved row.
void ShowBitmapJob(const char* imageFile, int n);
void ShowEngraveRow(int row);

// Registers the hooks with the planner and the job thread.
void InstallPathRecording();
