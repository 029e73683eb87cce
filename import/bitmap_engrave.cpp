// The bitmap engraver's settings, its image start and its closing.
#include "import/bitmap_engrave.h"

#include <cmath>
#include <cstring>

#include "data/shared/shared_fields.h"
#include "platform/files.h"

// Holds the engraver's settings, checks an image file and works out how its pixels map onto
// machine steps. The order is settings first, then OpenImage, which reads the headers and fixes
// the row size, then BeginImage, which sizes the row buffers from it and writes the scan fields
// into the driver's shared block. LoadRow depends on both, since it uses the open file, the row
// size and the padding mask. CloseImage drops the file and rows but leaves the settings for the
// next image.
CBitmapEngrave g_BitmapEngrave;

namespace {

constexpr int kErrorFileNotFound = 1;
constexpr int kErrorInvalidHeader = 26;
constexpr float kPixelRounding = 0.5f;
// The row steps always round up so the table covers the last pixel's steps.
constexpr float kRowStepsRoundUp = 0.99f;
// Scale of a fixed-point value with 16 fraction bits; the limits in BeginImage are built from it
// too.
constexpr double kFixedPoint16 = 65536.0;
// The largest row and row scan the driver's buffers are asked to hold: far beyond any
// engraving, small enough that a header's sizes cannot exhaust memory or overflow.
constexpr std::int64_t kLongestRowBytes = std::int64_t{1} << 20;
constexpr double kMostRowSteps = 16'777'216.0;

// Scan and cross signs and whether the origin sits at the far pixel of each, per
// direction 0 to 3.
struct DirectionTable {
    int scanSign;
    int crossSign;
    bool scanFromFar;
    bool crossFromFar;
};
// In each row a sign of -1 goes with an origin at the far pixel, so a reversed axis starts from
// the image's other edge.
constexpr DirectionTable kDirections[4] = {
    {1, 1, false, false}, {1, -1, false, true}, {-1, -1, true, true}, {-1, 1, true, false}};

}  // namespace

CBitmapEngrave::~CBitmapEngrave() { CloseImage(); }

void CBitmapEngrave::SetRasterAxes(int first, int second) {
    firstAxis = first;
    secondAxis = second;
}

void CBitmapEngrave::SetRotaryRadius(float radius) { rotaryRadius = radius; }

void CBitmapEngrave::SetTrimBlanks(int trim) { trimBlanks = trim; }

void CBitmapEngrave::SetMinRunUp(float length) { minRunUp = length; }

void CBitmapEngrave::SetRunUp(int mode, int fixedLength, int lowLength, int highLength,
                              int lowSpeedValue, int highSpeedValue) {
    // Fixed mode leaves the speed values untouched. A fixed length of 0 therefore leaves
    // RunUpForSpeed on the speed rule with whatever was set before.
    if (mode == app::kRunUpFixed) {
        fixedRunUp = fixedLength;
        return;
    }
    fixedRunUp = 0;
    lowRunUp = lowLength;
    highRunUp = highLength;
    lowSpeed = lowSpeedValue;
    highSpeed = highSpeedValue;
}

void CBitmapEngrave::SetStepRoundUp(bool on) { stepRoundUp = on ? app::kStepRoundUpOn : 0.0f; }

void CBitmapEngrave::SetStartCommand(const char* text) {
    // The precision limits how much is read as well as written, and a null text becomes an empty
    // command.
    std::snprintf(startCommand, sizeof startCommand, "%.*s", static_cast<int>(sizeof startCommand - 1),
                  text != nullptr ? text : "");
}

void CBitmapEngrave::SetEndCommand(const char* text) {
    std::snprintf(endCommand, sizeof endCommand, "%.*s", static_cast<int>(sizeof endCommand - 1),
                  text != nullptr ? text : "");
}

bool CBitmapEngrave::SetFileName(const char* name) {
    // The terminator needs a place too, so the longest name kept is one character shorter than the
    // array. OpenImage also needs the path to fit the block's own field.
    if (std::strlen(name) >= sizeof fileName) return false;
    std::memcpy(fileName, name, std::strlen(name) + 1);
    return true;
}

void CBitmapEngrave::ScaleUnits(float factor) {
    minRunUp *= factor;
    rotaryRadius *= factor;
    // Speeds are whole numbers and lose their fraction: 100 scaled by 0.5 gives 50, but 25 gives
    // 12, and scaling back gives 24.
    lowSpeed = static_cast<int>(static_cast<float>(lowSpeed) * factor);
    highSpeed = static_cast<int>(static_cast<float>(highSpeed) * factor);
}

int CBitmapEngrave::RunUpForSpeed(float feedUnitsPerMin) const {
    if (fixedRunUp != 0) return fixedRunUp;
    const double v = feedUnitsPerMin;
    if (v > highSpeed) return highRunUp;
    if (v < lowSpeed) return lowRunUp;
    // Equal speeds are refused by the settings reader; with none set both run-ups are 0.
    if (highSpeed == lowSpeed) return lowRunUp;
    // Linear between the two speeds, cut to whole steps: run-ups 100 and 300 at speeds 10 and 50
    // give 100 + 200 * 20 / 40 = 200 at feed 30.
    return static_cast<int>(lowRunUp + static_cast<double>(highRunUp - lowRunUp) * (v - lowSpeed) /
                                           static_cast<double>(highSpeed - lowSpeed));
}

// The angle an arc of this length spans at this radius. A radius of 0 gives infinity for a
// positive length, which BeginImage turns into zero pixels per degree and refuses.
double CBitmapEngrave::LengthToDegrees(double length, double radius) {
    constexpr float kPi = 3.1415927f;
    return length * 180.0 / static_cast<double>(kPi) / radius;
}

// Follows activeDirection, so it answers for the current image only once BeginImage has set that.
int CBitmapEngrave::ScannedAxis() const {
    return activeDirection == 0 || activeDirection == 2 ? firstAxis : secondAxis;
}

int CBitmapEngrave::OpenImage(AppDriverSharedMemory* block) {
    CloseImage();
    // A path that does not fit the block is reported as not found, before any file is opened.
    if (!StoreText(block, shm::RasterFileName, fileName)) return kErrorFileNotFound;
    imageFile = OpenFileShared(fileName, "rb");
    if (imageFile == nullptr) return kErrorFileNotFound;
    const bmp::HeaderResult read = bmp::ReadHeaders(imageFile, headers);
    if (read != bmp::HeaderResult::Ok || !bmp::EngravableHeaders(headers)) {
        CloseImage();
        return kErrorInvalidHeader;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(block);
    std::memcpy(bytes + shm::RasterFileHeader.kOffset, headers.file, sizeof headers.file);
    std::memcpy(bytes + shm::RasterInfoHeader.kOffset, headers.info, sizeof headers.info);
    nextRowPos = headers.dataOffset;
    width = headers.width;
    height = headers.height;
    rowBytes = bmp::RowBytes(headers.bitsPerPixel, width);
    // Checked before BeginImage allocates two buffers of this size.
    if (rowBytes > kLongestRowBytes) {
        CloseImage();
        return kErrorInvalidHeader;
    }
    return 0;
}

int CBitmapEngrave::BeginImage(AppDriverSharedMemory* block, int d, const ScanAxis& axis) {
    // The scan in whole pixels per unit (or per degree) and in steps: an image or axis
    // whose numbers give no whole pixel, or a table past the driver's, is refused before
    // anything is written.
    const float spu = axis.stepsPerUnit;
    const float unitsPerMetre = Load(block, shm::UnitsPerMetre);
    const float k = axis.rotary ? static_cast<float>(LengthToDegrees(1.0, rotaryRadius)) : 1.0f;
    // For a rotary axis k is degrees per length unit, so dividing by it gives pixels per degree.
    const float q = std::trunc((static_cast<float>(headers.xPixelsPerMetre) / unitsPerMetre + kPixelRounding) / k);
    // The comparisons are negated so that a NaN is refused as well.
    if (!(spu > 0.0f) || !(q >= 1.0f) || !(unitsPerMetre > 0.0f)) return kErrorInvalidHeader;
    const double pixelsPerStep = static_cast<double>(q / spu * static_cast<float>(kFixedPoint16));
    const double rowSteps = static_cast<double>(static_cast<float>(width) / (q / spu) + kRowStepsRoundUp);
    // The cast below cuts the fraction, so the round-up decides the result: 1000 steps over 12
    // pixels is 83.33, stored as 83, or as 84 with 0.99 added.
    const double stepsPerPixel = static_cast<double>(spu / q + stepRoundUp);
    // These limits keep the three casts below within their 32-bit and 16-bit fields.
    if (!(pixelsPerStep < kFixedPoint16 * kFixedPoint16 / 2) || !(rowSteps <= kMostRowSteps) ||
        !(stepsPerPixel < kFixedPoint16)) {
        return kErrorInvalidHeader;
    }

    activeDirection = d;
    crossAxis = d == 0 || d == 2 ? secondAxis : firstAxis;
    Store(block, shm::RasterAxis, ScannedAxis());
    currentRow.assign(static_cast<std::size_t>(rowBytes), 0);
    previousRow.assign(static_cast<std::size_t>(rowBytes), 0);
    const std::int64_t bitsPerRow = std::int64_t{headers.bitsPerPixel} * width;
    lastByte = static_cast<int>((bitsPerRow - 1) / 8);
    // Marks the row's last pixel bit. Ten one-bit pixels end in byte 1 with mask 0x40, and the
    // mask less one, 0x3F, covers the six padding bits.
    const auto lastBitMask = static_cast<std::uint8_t>(0x80 >> ((bitsPerRow - 1) % 8));
    Store(block, shm::RasterLastByte, lastByte);
    Store(block, shm::RasterLastBitMask, lastBitMask);
    parity = 0;
    rowCount = 0;
    started = 0;
    current = previous = RasterRow{};
    if (headers.bitsPerPixel == 1) {
        const bool white = headers.palette0[0] != 0 && headers.palette0[1] != 0 && headers.palette0[2] != 0;
        // Set bits burn when colour 0 is white, and inversion swaps that.
        burnSetBits = (white ? 1 : 0) ^ invert;
        pixelsPerByte = 8;
        padMask = static_cast<std::uint8_t>(lastBitMask - 1);
    } else {
        burnSetBits = 0;
        pixelsPerByte = 1;
        padMask = 0;
    }
    // PixelKind reads pixelsPerByte, so this has to follow the branch above.
    Store(block, shm::RasterKind, PixelKind());
    Store(block, shm::RasterInvert, burnSetBits);
    Store(block, shm::RasterLastBitMaskLess, padMask);
    pixelsPerUnit = static_cast<float>(headers.xPixelsPerMetre) / unitsPerMetre;
    rowsPerUnit = static_cast<float>(headers.yPixelsPerMetre) / unitsPerMetre;
    const DirectionTable& table = kDirections[d];
    scanSign = table.scanSign;
    crossSign = table.crossSign;
    // The far pixel's position is one less than the count: 100 pixels at 10 per unit start at 9.9.
    scanOrigin = table.scanFromFar ? (width - 1) / pixelsPerUnit : 0.0;
    crossOrigin = table.crossFromFar ? (height - 1) / rowsPerUnit : 0.0;

    Store(block, shm::RasterPixelsPerStep, static_cast<std::int32_t>(pixelsPerStep));
    Store(block, shm::PowerTableLast, static_cast<std::int32_t>(rowSteps));
    Store(block, shm::RasterPulseTicks, static_cast<std::uint16_t>(stepsPerPixel));
    const std::int32_t runUp = RunUpForSpeed(axis.feedUnitsPerMin) * scanSign;
    Store(block, shm::RasterRunUp, runUp);
    const double origin = static_cast<double>(axis.offset) * spu;
    // Below 2 to the 30th, adding half a run-up still fits 32 bits; a larger origin is taken as 0.
    const bool originFits = std::fabs(origin) < kFixedPoint16 * kFixedPoint16 / 4;
    Store(block, shm::RasterOrigin, static_cast<std::int32_t>(originFits ? origin : 0.0) + runUp / 2);
    Store(block, shm::PowerTableOrder, d);
    // Copied, so a later SetMinRunUp or ScaleUnits leaves this image's value alone.
    activeMinRunUp = minRunUp;
    return 0;
}

bool CBitmapEngrave::LoadRow(std::int64_t filePos, std::uint8_t* buffer) {
    if (imageFile == nullptr || !bmp::ReadRowAt(imageFile, filePos, buffer, rowBytes)) return false;
    // Sets the unused bits after the last pixel, so they read alike in every row whatever the file
    // holds there.
    buffer[lastByte] |= padMask;
    return true;
}

// May be called with nothing open, as OpenImage and the destructor do. Shrinking asks for the
// buffers' memory back, which clearing alone would keep.
void CBitmapEngrave::CloseImage() {
    if (imageFile != nullptr) CloseFileShared(imageFile);
    imageFile = nullptr;
    currentRow.clear();
    currentRow.shrink_to_fit();
    previousRow.clear();
    previousRow.shrink_to_fit();
}

// Row and scan state is not reset here, because OpenImage and BeginImage set it afresh for each
// image.
void ResetBitmapEngrave() {
    g_BitmapEngrave.CloseImage();
    CBitmapEngrave& e = g_BitmapEngrave;
    e.SetStartCommand("");
    e.SetEndCommand("");
    e.firstAxis = e.secondAxis = 0;
    e.trimBlanks = 1;
    e.fixedRunUp = e.lowRunUp = e.highRunUp = e.lowSpeed = e.highSpeed = 0;
    e.minRunUp = e.rotaryRadius = e.stepRoundUp = 0.0f;
    e.direction = e.invert = 0;
    e.savedOverrideLock = -1;
    e.savedDistanceMode = 0;
    e.SetFileName("");
}
