// Bitmap raster engraving as a job runs it: the image start, one row per job step, the
// driver's row buffers kept filled ahead of the engine, and the close.
//
// Job thread. The engraver (import/bitmap_engrave.h) reads and places the rows; this
// layer turns them into program lines and card link calls.
#pragma once

#include <cstdint>

// Set once the BMPEND= command has run in the current job; the job runner clears it at
// every job start.
extern int g_EndCommandRun;
// The image row last shown as the job's progress; -1 none since the image started.
extern int g_RasterProgressShown;

// Starts the image whose path CBitmapEngrave::SetFileName stored, scanning in direction
// 0 to 3: 1 started, 0 failed with g_LineError set (1, 26, 27 or 33).
int StartBitmapEngrave(int direction);
// One row step of the running image: 1 while rows remain, 0 once the image is finished.
int FinishRow();
// Loads the rows of the next raster records into free row buffers. Nothing without an
// open image. A row the file no longer holds sets g_LineError 26.
void FillRowBuffers();
// Ends any open image: file, row buffers, power table, vector laser mode, and the feed
// override lock it took.
void CloseBitmap();
// The two lines of one row, executed at once.
void EmitRasterMoves(double from, double to, double cross);
// The 256 grey-level power counts of an 8-bit image at the laser power in force.
void ComputeRasterPowerLevels();
// The card's power count of `percent` of the laser's full power.
std::int32_t LaserPowerCount(double percent);
// After a job that ended on an error or a stop: the laser is off and its rapid rates gone.
void ClearLaserState();
// Which raster-axis slot the running image scans.
int GetRasterAxis();
