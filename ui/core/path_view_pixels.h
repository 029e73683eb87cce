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
