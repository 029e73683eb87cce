// The raster power table: for each raster-axis step of an engraved row, where in the
// image row its pixel lies, as the plug-in's laser logic reads it.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// One step's pixel: a byte index and the pixel's bit in it (RasterKind 1, one bit per
// pixel), or a whole pixel position and mask 0 (other kinds); position -1 marks a step
// past the row.
struct PowerTableEntry {
    int32_t position;
    uint8_t mask;
};
#pragma pack(pop)
static_assert(sizeof(PowerTableEntry) == 5);

namespace motion {
// The position a step whose pixel lies past any row maps to.
constexpr int32_t kNoPixel = -1;
// PowerTableOrder values that fill from the first entry; any other fills from the last.
constexpr int kPowerTableForward = 0;
constexpr int kPowerTableForwardToo = 1;
}  // namespace motion

// Fills entries 0..`last` of `table` (bytes, unaligned): step k's pixel is the integer
// part of k x `pixelsPerStep` (16.16, in 32-bit arithmetic); step k goes into entry k, or
// into entry `last` - k when `order` is neither 0 nor 1. Nothing for a negative `last`.
void FillPowerTable(uint8_t* table, int32_t last, int32_t pixelsPerStep, int32_t rasterKind,
                    int32_t order);
