// A zeroed, 64-byte-aligned buffer the size of the shared block, as the toolkit's buffer
// lock hands one out; large, so tests keep it on the heap.
#pragma once

#include <memory>

#include "data/shared/shared_block.h"

struct alignas(64) BlockBuffer {
    unsigned char bytes[sizeof(AppDriverSharedMemory)] = {};

    AppDriverSharedMemory* Block() { return reinterpret_cast<AppDriverSharedMemory*>(bytes); }
};

inline std::unique_ptr<BlockBuffer> MakeBlockBuffer() { return std::make_unique<BlockBuffer>(); }
