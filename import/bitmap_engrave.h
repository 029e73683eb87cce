// The bitmap engraver: its settings, kept between images, and the open image's rows.
//
// One process-wide object. The settings file, the machine state file and the laser
// commands set its settings; the machine layer's raster run (machine/bitmap_raster.cpp)
// opens an image through it, asks it for each row's two moves and hands the rows to the
// driver's buffers. It sits below the record writer, which stamps each raster move with
// the values of the row being emitted. Job thread, except the settings at start-up.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "import/bmp_file.h"

struct AppDriverSharedMemory;

namespace app {
constexpr int kRasterCommandSize = 256;
// The step round-up bitmap engraving uses when it is switched on.
constexpr float kStepRoundUpOn = 0.99f;
// Run-up modes of CBitmapEngrave::SetRunUp: a fixed length, or two lengths between two
// speeds.
constexpr int kRunUpFixed = 0;
constexpr int kRunUpBySpeed = 1;
}  // namespace app

namespace raster {
constexpr int kFileNameSize = 260;
// The block's RasterFileName holds the image path with its terminator.
constexpr int kImagePathSize = 256;
// Row direction codes; a record's RasterMode is the code plus 2.
constexpr int kRowForward = 1;
constexpr int kRowBackward = 2;
constexpr int kRowModeOffset = 2;
// RasterKind: one bit or one byte per pixel.
constexpr int kOneBitPixels = 1;
constexpr int kBytePixels = 2;
constexpr int kPowerLevels = 256;
// Below this feed in steps per second the grey levels are divided by it instead.
constexpr int kLowestLevelDivisor = 20;
}  // namespace raster

// One image row as the engraver placed it: its file offset, the blank bytes trimmed at
// each end, its direction code and its start, end and cross positions in length units.
struct RasterRow {
    std::int64_t filePos = 0;
    int leadBlank = 0;
    int trailBlank = 0;
    int direction = 0;
    double start = 0.0;
    double end = 0.0;
    double cross = 0.0;
};

// The two program lines of one row: a rapid to `from`, a feed to `to`, at `cross`.
struct RowMoves {
    bool emit = false;
    double from = 0.0;
    double to = 0.0;
    double cross = 0.0;
};

// What the image start needs from the machine for the scanned axis.
struct ScanAxis {
    float stepsPerUnit = 0.0f;
    bool rotary = false;
    // Work and local offsets of the axis, length units.
    float offset = 0.0f;
    // The axis's programmed feed, units per minute, for the run-up by speed.
    float feedUnitsPerMin = 0.0f;
};

class CBitmapEngrave {
public:
    CBitmapEngrave() = default;
    virtual ~CBitmapEngrave();
    CBitmapEngrave(const CBitmapEngrave&) = delete;
    CBitmapEngrave& operator=(const CBitmapEngrave&) = delete;

    // ---- Settings
    void SetRasterAxes(int first, int second);
    void SetRotaryRadius(float radius);
    void SetTrimBlanks(int trim);
    int GetTrimBlanks() const { return trimBlanks; }
    void SetMinRunUp(float length);
    float GetMinRunUp() const { return minRunUp; }
    // Mode kRunUpFixed: the fixed length; kRunUpBySpeed: low length at and below the low
    // speed, high length at and above the high speed, linear between (fixed becomes 0).
    void SetRunUp(int mode, int fixedLength, int lowLength, int highLength, int lowSpeed,
                  int highSpeed);
    void SetStepRoundUp(bool on);
    void SetStartCommand(const char* text);  // cut to 255 characters
    void SetEndCommand(const char* text);
    // The raster direction (0 to 3) and the image inversion (0 or 1), kept in the
    // machine state file. The direction is stored as given.
    int GetDirection() const { return direction; }
    void SetDirection(int value) { direction = value; }
    int GetInvert() const { return invert; }
    void SetInvert(int flag) { invert = flag != 0 ? 1 : 0; }
    // The image path of the next image; false (nothing stored) when it does not fit.
    bool SetFileName(const char* name);
    const char* GetFileName() const { return fileName; }
    // Lengths and speeds follow a change of units; run-ups are steps and stay.
    void ScaleUnits(float factor);
    // The run-up in steps for a feed in units per minute.
    int RunUpForSpeed(float feedUnitsPerMin) const;
    static double LengthToDegrees(double length, double radius);

    // ---- The image
    bool IsOpen() const { return imageFile != nullptr; }
    // Opens the stored path and checks its headers into the block: 0, or error 1 (not
    // found) or 26 (not an image this engraver takes). The image is closed on an error.
    int OpenImage(AppDriverSharedMemory* block);
    std::int64_t RowBytes() const { return rowBytes; }
    // Scan set-up for direction `d` once the driver's row buffers exist: the row state,
    // the pixel kind and polarity, signs and origins, and the scan fields of the block.
    // 0, or 26 when the image's density or the axis gives no whole pixel per unit or a
    // scan past the driver's table (nothing is written then).
    int BeginImage(AppDriverSharedMemory* block, int d, const ScanAxis& axis);
    // The next row not wholly blank (or the end of the image): `moves` the row before it,
    // which now has its far end. 0, or 26 when the file ends inside a row.
    int NextRow(RowMoves& moves);
    // The row at `filePos`, padded, into `buffer` (RowBytes() long): false on a short read.
    bool LoadRow(std::int64_t filePos, std::uint8_t* buffer);
    // Closes the file and drops the rows; settings stay.
    void CloseImage();

    // The row being emitted, read by the record writer for each raster move.
    std::int64_t GetRowFilePos() const { return previous.filePos; }
    int GetRowDirection() const { return previous.direction; }
    int GetRowLeadBlank() const { return previous.leadBlank; }
    int GetRowTrailBlank() const { return previous.trailBlank; }
    int GetRowNumber() const { return rowCount; }
    int Height() const { return height; }
    int ActiveDirection() const { return activeDirection; }
    int ScannedAxis() const;
    int CrossAxis() const { return crossAxis; }
    int PixelKind() const { return pixelsPerByte == 1 ? raster::kBytePixels : raster::kOneBitPixels; }

    // Settings (S).
    char startCommand[app::kRasterCommandSize] = {};
    char endCommand[app::kRasterCommandSize] = {};
    int firstAxis = 0;
    int secondAxis = 0;
    int trimBlanks = 1;
    int fixedRunUp = 0;  // steps; 0 uses the speed rule
    int lowRunUp = 0;
    int highRunUp = 0;
    int lowSpeed = 0;
    int highSpeed = 0;
    float minRunUp = 0.0f;
    float rotaryRadius = 0.0f;
    float stepRoundUp = 0.0f;
    int direction = 0;
    int invert = 0;
    // Saved at the image start, restored when it closes; -1 nothing saved.
    int savedOverrideLock = -1;
    char savedDistanceMode = 0;

private:
    void PlaceRow(RasterRow& row) const;
    bool FindRow(std::uint8_t blank, bool& last, int& error);
    void JoinRows(bool last, RowMoves& moves);

    std::FILE* imageFile = nullptr;
    char fileName[raster::kFileNameSize] = {};
    bmp::BmpHeaders headers{};
    int crossAxis = 0;
    int activeDirection = 0;
    int scanSign = 1;
    int crossSign = 1;
    int started = 0;
    int pixelsPerByte = 8;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> currentRow;
    std::vector<std::uint8_t> previousRow;
    std::uint8_t parity = 0;
    std::uint8_t padMask = 0;
    int lastByte = 0;
    int burnSetBits = 0;
    std::int64_t nextRowPos = 0;
    std::int64_t rowBytes = 0;
    int rowCount = 0;
    float activeMinRunUp = 0.0f;
    double pixelsPerUnit = 0.0;
    double rowsPerUnit = 0.0;
    double scanOrigin = 0.0;
    double crossOrigin = 0.0;
    RasterRow current;
    RasterRow previous;
};
extern CBitmapEngrave g_BitmapEngrave;

// Settings back to their start values and no image open.
void ResetBitmapEngrave();
