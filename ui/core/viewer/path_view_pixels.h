// Pixels of the path view's images without the toolkit: a 1-pixel line stepper over a
// 32-bit image's bits (a million short lines cost a painter far more than this), and the
// scan image's sample colours. Colours are 0xAARRGGBB.
#pragma once

#include <cstdint>

struct PixelImage {
    std::uint32_t* bits = nullptr;
    int stride = 0;  // pixels per row
    int width = 0;
    int height = 0;
};

// Sets the pixels of the line from (x1, y1) to (x2, y2), image rows counted from the top;
// pixels outside the image are skipped. A dotted line sets 3 pixels, skips 3.
void StepLine(const PixelImage& image, int x1, int y1, int x2, int y2, std::uint32_t colour, bool dotted);

inline constexpr std::uint32_t kScanRed = 0xffff0000u;

// A scan sample: red when its signal (×1024) is below the threshold or its error word is
// set, else grey from black at `low` to white at `high`.
std::uint32_t ScanSampleColour(float height, std::uint16_t signal, std::uint16_t error, float threshold,
                               float low, float high);
// A sample merged with the pixel already there: red stays red and a new red wins, black
// takes the new colour, any other mixes to the whole-number mean.
std::uint32_t AverageColour(std::uint32_t old, std::uint32_t fresh);

// One scanned line as laser scanning hands it over: 128-byte probe samples of which the
// float height is at byte 4, the uint16 signal (×1024) at byte 18 and the uint16 error
// word at byte 22.
struct ScanRow {
    const unsigned char* samples = nullptr;
    float threshold = 0.0f;
    std::int32_t count = 0;
    std::int32_t direction = 1;  // 1 forward, else backward
    std::int32_t trim = 0;       // samples dropped at each end
    std::int32_t row = 0;
};
inline constexpr int kScanSampleBytes = 128;

// Merges the row's samples into the scan image at `imageScale` pixels per sample.
void PaintScanRow(const PixelImage& image, const ScanRow& row, float imageScale, float low, float high);
