// The raster run: an image's start and close, its rows as program lines, and the
// driver's row buffers kept filled ahead of the engine.
//
// The row buffers change hands without a lock: the controller fills only a buffer whose
// busy flag is 0, names it in the record, then sets the flag; the engine reads only the
// buffer its running record names and clears the flag when that record ends.
#include "machine/bitmap_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "data/state/run_state.h"
#include "import/bitmap_engrave.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/state.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/levels/level_lines.h"
#include "motion/levels/sub_files.h"
#include "motion/motion_queue.h"
#include "motion/path_recording.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"

// Set to 1 when EndImage reaches the image's end command; while it stays set, the command is not
// run again.
int g_EndCommandRun;
// Put back to -1 whenever an image starts successfully.
int g_RasterProgressShown = -1;

namespace {

constexpr int kErrorInvalidHeader = 26;
constexpr int kErrorMemory = 27;
constexpr int kErrorOutOfRange = 33;
constexpr int kLaserOn = 1;
// The mark of a record that has no row buffer yet; the buffers themselves are numbered 0 and 1.
constexpr std::uint8_t kNoRowBuffer = 255;
constexpr int kRowBufferLookAhead = 3;
// EmitRasterMoves copies a whole line of this size into g_LineBuffer, so g_LineBuffer must never
// be smaller.
constexpr int kRowLineSize = 256;

bool Previewing() { return g_PreviewMode.load() != 0; }

bool IsRotary(int axis) { return g_AxisKinds[axis] == app::kAxisKindRotary; }

// A rotary raster axis turns lengths into degrees by the radius: none, no image.
bool RotaryRadiusMissing() {
    const CBitmapEngrave& e = g_BitmapEngrave;
    return e.rotaryRadius == 0.0f && (IsRotary(e.firstAxis) || IsRotary(e.secondAxis));
}

// Closes first, so whatever a start had set up by then is given back, and sets the error
// afterwards. Returns the 0 that StartBitmapEngrave passes on as failure.
int Fail(int error) {
    CloseBitmap();
    g_LineError = error;
    return 0;
}

// Puts the override at its centre and holds it there while an image runs, as the power levels are
// worked out from the stored feed without the override. The previous enable state is kept for
// UnlockFeedOverride; locking twice without unlocking would save the locked state instead.
void LockFeedOverride() {
    CBitmapEngrave& e = g_BitmapEngrave;
    g_OverridePercent = g_OverrideCentrePercent;
    Store(g_SharedMemory, shm::FeedOverride, FeedOverrideWord());
    g_OverrideChanged = 1;
    e.savedOverrideLock = g_OverrideEnabled;
    g_OverrideEnabled = 0;
}

void UnlockFeedOverride() {
    CBitmapEngrave& e = g_BitmapEngrave;
    // -1 means that nothing is locked, which lets CloseBitmap call this at any time, even before
    // the first image.
    if (e.savedOverrideLock == -1) return;
    g_OverridePercent = g_OverrideCentrePercent;
    g_OverrideEnabled = e.savedOverrideLock;
    e.savedOverrideLock = -1;
    g_OverrideChanged = 1;
}

// The path view's share of an engraving: the image once it starts, the rows done.
void ShowImageInPathView(int direction) {
    if (Previewing() || g_PathRecordingHooks.showBitmapJob == nullptr) return;
    g_PathRecordingHooks.showBitmapJob(g_BitmapEngrave.GetFileName(), direction);
}

void ShowRowsInPathView() {
    if (Previewing() || g_PathRecordingHooks.showEngraveRow == nullptr) return;
    // The row number has already moved on when this runs: at the end of a 100-row image it is 101
    // and row 100 is shown.
    g_PathRecordingHooks.showEngraveRow(g_BitmapEngrave.GetRowNumber() - 1);
}

// g_LaserMode takes the state as given, while g_LaserOn becomes 1 for kLaserOn alone.
void SetLaserState(int state) {
    g_LaserMode = state;
    g_LaserOn = state == kLaserOn ? 1 : 0;
    WriteDisplayLaserState(state);
}

// Ends the run after the last row: raster and laser off, distance mode back, then the end command
// if there is one. It does not close the image or free its buffers; CloseBitmap does that.
void EndImage() {
    CBitmapEngrave& e = g_BitmapEngrave;
    Store(g_SharedMemory, shm::RasterActive, 0);
    SetLaserState(0);
    if (e.savedDistanceMode == app::kDistanceAbsolute || e.savedDistanceMode == app::kDistanceIncremental) {
        g_DistanceMode = e.savedDistanceMode;
    }
    // The end command runs once, only for a bitmap job at the outermost job level.
    if (g_EndCommandRun != 0 || g_JobLevel != 0 || e.endCommand[0] == '\0' || g_JobMode != motion::kJobBitmap) {
        return;
    }
    // Set before the command runs, so an end command that leads back here cannot start itself
    // again. It is also set when an error then keeps the command from running.
    g_EndCommandRun = 1;
    if (g_LineError != 0) return;
    // The copy takes the whole buffer, so both must have the same size.
    static_assert(sizeof e.endCommand == sizeof g_LineBuffer);
    std::memcpy(g_LineBuffer, e.endCommand, sizeof g_LineBuffer);
    ExecuteLine(0);
}

}  // namespace

// Part of the full count, which is the tick clock times the laser clock factor in unsigned 32
// bits. With a full count of 1000000 and a feed fraction of 1, 50 percent gives 500000; a
// remaining fraction is cut off.
std::int32_t LaserPowerCount(double percent) {
    const auto full = static_cast<std::uint32_t>(Load(g_SharedMemory, shm::TickClock) *
                                                 static_cast<std::uint32_t>(g_LaserClockFactor));
    return static_cast<std::int32_t>(percent / 100.0 * g_LaserFeedFraction * static_cast<double>(full));
}

void ComputeRasterPowerLevels() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    const int axis = Load(block, shm::RasterAxis);
    const double stepsPerSecond = axis >= 0 && axis < app::kMaxAxes
                                      ? static_cast<double>(g_StoredAxisFeed[motion::kFeedNormal][axis]) *
                                            g_StepsPerUnit[axis] / 60.0
                                      : 0.0;
    // Steps per second of the scanned axis, never below the lowest divisor. An axis out of range
    // gives 0 steps per second and so takes that lowest value.
    const std::int64_t divisor =
        stepsPerSecond < raster::kLowestLevelDivisor ? raster::kLowestLevelDivisor : IntValue(stepsPerSecond);
    const double full = static_cast<std::uint32_t>(Load(block, shm::TickClock) *
                                                   static_cast<std::uint32_t>(g_LaserClockFactor));
    for (int v = 0; v < raster::kPowerLevels; ++v) {
        // Level 0 is the strongest and higher levels fall off evenly. With a full count of
        // 1000000, 100 percent power, a feed fraction of 1 and 1000 steps per second, level 128
        // gives 500000, stored as 500.
        const double count = (256.0 - v) / 256.0 * g_LaserPowerPercent / 100.0 * g_LaserFeedFraction * full;
        Store(block, shm::RasterLevelTable, static_cast<std::size_t>(v),
              static_cast<std::int32_t>(static_cast<std::int64_t>(count) / divisor));
    }
}

// Unlike SetLaserState, this leaves the display alone and also takes the driver out of vector
// laser mode.
void ClearLaserState() {
    g_LaserMode = 0;
    g_LaserOn = 0;
    g_DriverLink.SetVectorLaserMode(0);
}

// Without shared memory the answer is 0, which is also the number of the first axis.
int GetRasterAxis() { return g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::RasterAxis) : 0; }

// Returns 1 when the image is ready to run and 0 with g_LineError set otherwise. The steps build
// on each other: the opened image gives the row size for the buffers, and only then is the scan
// set up.
int StartBitmapEngrave(int direction) {
    AppDriverSharedMemory* block = g_SharedMemory;
    CBitmapEngrave& e = g_BitmapEngrave;
    // Gives back what an earlier image still holds, including its override lock, before anything
    // new is set up.
    CloseBitmap();
    if (block == nullptr) return Fail(kErrorInvalidHeader);
    if (RotaryRadiusMissing()) return Fail(kErrorOutOfRange);
    g_DriverLink.SetVectorLaserMode(1);
    const int opened = e.OpenImage(block);
    if (opened == interp::kErrorFileNotFound) {
        CloseBitmap();
        SetFileNotFoundError(e.GetFileName());
        return 0;
    }
    if (opened != 0) return Fail(opened);
    if (g_DriverLink.AllocRasterBuffers(static_cast<int>(e.RowBytes())) != 1) return Fail(kErrorInvalidHeader);
    Store(block, shm::RasterMode, 1);
    ShowImageInPathView(direction);
    // Directions 0 and 2 scan along the first axis, the others along the second; EmitRasterMoves
    // makes the same choice.
    const int scanned = direction == 0 || direction == 2 ? e.firstAxis : e.secondAxis;
    ScanAxis axis;
    axis.stepsPerUnit = g_StepsPerUnit[scanned];
    axis.rotary = IsRotary(scanned);
    axis.offset = g_LocalOffset[scanned] + g_WorkOffset[scanned];
    axis.feedUnitsPerMin = g_StoredAxisFeed[motion::kFeedNormal][scanned];
    if (const int begun = e.BeginImage(block, direction, axis); begun != 0) return Fail(begun);
    e.savedDistanceMode = g_DistanceMode;
    // The rows are written as absolute positions, so incremental mode would add each one to the
    // last. The job's own mode is kept for EndImage.
    g_DistanceMode = app::kDistanceAbsolute;
    WriteDisplayIndicator(app::kDistanceAbsolute);
    WriteDisplayAll();
    if (g_DriverLink.AllocPowerTable() != 1) return Fail(kErrorMemory);
    // The level table serves byte pixels only; other pixel kinds go without it.
    if (e.PixelKind() == raster::kBytePixels) ComputeRasterPowerLevels();
    SetLaserState(kLaserOn);
    LockFeedOverride();
    g_RasterProgressShown = -1;
    // Set last, when the buffers, the power table and the override lock are in place.
    Store(block, shm::RasterActive, 1);
    return 1;
}

// Writes one row as two program lines, a rapid to its start and a feed move to its end, both at
// the same cross position. Lengths on a rotary axis are turned into degrees first.
void EmitRasterMoves(double from, double to, double cross) {
    const CBitmapEngrave& e = g_BitmapEngrave;
    const int d = e.ActiveDirection();
    const bool scansFirst = d == 0 || d == 2;
    const int scanned = scansFirst ? e.firstAxis : e.secondAxis;
    const int crossed = scansFirst ? e.secondAxis : e.firstAxis;
    if (IsRotary(scanned)) {
        from = CBitmapEngrave::LengthToDegrees(from, e.rotaryRadius);
        to = CBitmapEngrave::LengthToDegrees(to, e.rotaryRadius);
    }
    if (IsRotary(crossed)) cross = CBitmapEngrave::LengthToDegrees(cross, e.rotaryRadius);
    const char first = g_AxisLetters[e.firstAxis];
    const char second = g_AxisLetters[e.secondAxis];
    char line[kRowLineSize];
    // With axes X and Y, direction 0, from 10, to 50 and cross 3, the lines are "G0 X10.000000
    // Y3.000000" and "G1 X50.000000 Y3.000000".
    for (const auto& [code, along] : {std::pair{"G0", from}, std::pair{"G1", to}}) {
        if (scansFirst) {
            std::snprintf(line, sizeof line, "%s %c%f %c%f", code, first, along, second, cross);
        } else {
            std::snprintf(line, sizeof line, "%s %c%f %c%f", code, first, cross, second, along);
        }
        std::memcpy(g_LineBuffer, line, sizeof line);
        ExecuteLine(0);
        // If the rapid fails, the burning move must not follow from the wrong place.
        if (g_LineError != 0) return;
    }
}

// Returns 1 while rows remain. A 0 means either the end of the image or an error, and g_LineError
// tells the two apart.
int FinishRow() {
    CBitmapEngrave& e = g_BitmapEngrave;
    RowMoves moves;
    const int error = e.NextRow(moves);
    if (error != 0) {
        g_LineError = error;
        return 0;
    }
    // A row without moves writes no lines but still counts towards the end.
    if (moves.emit) {
        SetLineDisplay(0);
        EmitRasterMoves(moves.from, moves.to, moves.cross);
        if (!Previewing()) SetLineDisplay(1);
        if (g_LineError == 0) ShowRowsInPathView();
    }
    if (g_LineError != 0) return 0;
    if (e.GetRowNumber() <= e.Height()) return 1;
    ShowRowsInPathView();
    EndImage();
    return 0;
}

void FillRowBuffers() {
    CBitmapEngrave& e = g_BitmapEngrave;
    AppDriverSharedMemory* block = g_SharedMemory;
    if (!e.IsOpen() || !HaveMotionQueue()) return;
    int b = 0;
    int index = Load(block, shm::ConsumerIndex);
    // Looks at three records from the engine's own onward. Buffer 0 is tried first; once it is
    // full or has just been filled, the later records can only get buffer 1.
    for (int i = 0; i < kRowBufferLookAhead; ++i, index = NextRingIndex(index)) {
        if (LockedLoad(block, shm::RasterBufferFull, b) == 1) {
            b = 1;
            continue;
        }
        void* record = MotionRecordAt(index);
        // Passes over a record that already has a buffer, is free, or has a raster mode of 2 or
        // less; the same buffer is then offered to the next record.
        if (Load(record, rec::RasterBuffer) != kNoRowBuffer || Load(record, rec::State) == kRecordFree ||
            Load(record, rec::RasterMode) <= 2) {
            continue;
        }
        if (g_RasterBuffers[b] == nullptr || !e.LoadRow(Load(record, rec::RasterPos), g_RasterBuffers[b])) {
            g_LineError = kErrorInvalidHeader;
            return;
        }
        Store(record, rec::RasterBuffer, static_cast<std::uint8_t>(b));
        LockedStore(block, shm::RasterBufferFull, b, 1);
        b = 1;
    }
}

// Can be called at any time, with or without an image open: only the image and the vector laser
// mode depend on one, while the buffers, the power table and the override lock are given back on
// each call.
void CloseBitmap() {
    CBitmapEngrave& e = g_BitmapEngrave;
    if (e.IsOpen()) {
        WriteDisplayAll();
        e.CloseImage();
        g_DriverLink.SetVectorLaserMode(0);
    }
    g_DriverLink.FreeRasterBuffers();
    g_DriverLink.FreePowerTable();
    UnlockFeedOverride();
}
