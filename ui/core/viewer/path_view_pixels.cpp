// The line stepper and the scan colours.
#include "ui/core/viewer/path_view_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Draws lines and laser scan rows directly into a caller's 32-bit pixel buffer. PaintScanRow
// unpacks each sample, ScanSampleColour turns it into red or grey, and AverageColour merges that
// with the pixel already there, so the image itself carries the result from one row to the next.
constexpr int kDotRun = 3;
constexpr std::uint32_t kOpaque = 0xff000000u;
constexpr std::uint32_t kBlack = kOpaque;

std::uint32_t Channel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xffu; }

}  // namespace

void StepLine(const PixelImage& image, int x1, int y1, int x2, int y2, std::uint32_t colour, bool dotted) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (int n = 0;; ++n) {
        // n also counts steps that fall outside the image, so the dots stay tied to the line's
        // start: steps 0 to 2 draw, 3 to 5 skip.
        if ((!dotted || (n / kDotRun) % 2 == 0) && x >= 0 && x < image.width && y >= 0 && y < image.height) {
            image.bits[static_cast<std::ptrdiff_t>(y) * image.stride + x] = colour;
        }
        if (x == x2 && y == y2) return;
        // Both tests below use the error from before either step, so one pass can move diagonally.
        // From (0,0) to (4,2) the path is (1,1), (2,1), (3,2), (4,2).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

std::uint32_t ScanSampleColour(float height, std::uint16_t signal, std::uint16_t error, float threshold,
                               float low, float high) {
    if (signal / 1024.0f < threshold || error != 0) return kScanRed;
    // A span of at least 1 avoids dividing by zero when the limits are equal.
    const float t = std::clamp((height - low) / std::max(high - low, 1.0f), 0.0f, 1.0f);
    const auto g = static_cast<std::uint32_t>(255.0f * t);
    return kOpaque | (g << 16) | (g << 8) | g;
}

std::uint32_t AverageColour(std::uint32_t old, std::uint32_t fresh) {
    if ((old | kOpaque) == kScanRed || fresh == kScanRed) return kScanRed;
    if ((old | kOpaque) == kBlack) return fresh;
    std::uint32_t mixed = kOpaque;
    for (int shift : {16, 8, 0}) mixed |= ((Channel(old, shift) + Channel(fresh, shift)) / 2) << shift;
    return mixed;
}

void PaintScanRow(const PixelImage& image, const ScanRow& row, float imageScale, float low, float high) {
    if (!row.samples || !image.bits) return;
    const int y = static_cast<int>(row.row * imageScale);
    if (y < 0 || y >= image.height) return;
    for (int i = row.trim; i < row.count - row.trim; ++i) {
        // A backward row is read from its end while x still rises: with count 100 and trim 10, i =
        // 10 reads sample 89 into x 0.
        const int index = row.direction == 1 ? i : row.count - 1 - i;
        if (index < 0 || index >= row.count) continue;
        const unsigned char* sample = row.samples + static_cast<std::ptrdiff_t>(index) * kScanSampleBytes;
        float height;
        std::uint16_t signal;
        std::uint16_t error;
        std::memcpy(&height, sample + 4, sizeof height);
        std::memcpy(&signal, sample + 18, sizeof signal);
        std::memcpy(&error, sample + 22, sizeof error);
        const int x = static_cast<int>((i - row.trim) * imageScale);
        if (x < 0 || x >= image.width) continue;
        std::uint32_t& pixel = image.bits[static_cast<std::ptrdiff_t>(y) * image.stride + x];
        pixel = AverageColour(pixel, ScanSampleColour(height, signal, error, row.threshold, low, high));
    }
}
