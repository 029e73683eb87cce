// Filling the raster power table.
#include "motion/raster_power_table.h"

#include <cstring>

namespace {

// Walks the steps of a row, turns each 16.16 position into a pixel entry and copies it into the
// packed table from either end.
constexpr uint32_t kWholePixelMark = 0xFFFF;
constexpr int32_t kBitPerPixelKind = 1;

PowerTableEntry EntryFor(uint32_t pixel, int32_t rasterKind) {
    if (pixel == kWholePixelMark) {
        return {motion::kNoPixel, 0};
    }
    if (rasterKind == kBitPerPixelKind) {
        // The leftmost pixel is the top bit: pixel 10 gives byte 1, mask 0x20.
        return {static_cast<int32_t>(pixel >> 3), static_cast<uint8_t>(0x80u >> (pixel & 7))};
    }
    return {static_cast<int32_t>(pixel), 0};
}

}  // namespace

void FillPowerTable(uint8_t* table, int32_t last, int32_t pixelsPerStep, int32_t rasterKind,
                    int32_t order) {
    const bool forward = order == motion::kPowerTableForward ||
                         order == motion::kPowerTableForwardToo;
    for (int64_t k = 0; k <= last; ++k) {
        // Unsigned, so a large product wraps instead of overflowing; with pixelsPerStep 0x8000,
        // steps 2 and 3 both give pixel 1.
        const uint32_t position = static_cast<uint32_t>(k) * static_cast<uint32_t>(pixelsPerStep);
        const PowerTableEntry entry = EntryFor(position >> 16, rasterKind);
        const int64_t index = forward ? k : last - k;
        std::memcpy(table + static_cast<size_t>(index) * sizeof(PowerTableEntry), &entry,
                    sizeof entry);
    }
}
