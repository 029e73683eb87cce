// The shared block and a ring of records for benchmarks that plan moves without a card;
// released records are freed at once by the engine stand-in of the tests.
#pragma once

#include <cstdlib>
#include <cstring>

#include "motion/motion_queue.h"
#include "data/shared/shared_block.h"
#include "motion/state.h"
#include "tests/motion/record_consumer.h"

using interptest::FreeReleasedRecords;

// Owns a zeroed, 64-byte-aligned block and ring and points the controller's globals at
// them; the motion state is reset before they are set and again when they go.
class BenchRing {
public:
    explicit BenchRing(int length)
        : block_(std::aligned_alloc(64, (sizeof(AppDriverSharedMemory) + 63) / 64 * 64)),
          ring_(std::aligned_alloc(64, sizeof(MotionRecord) * static_cast<size_t>(length))) {
        ResetMotionState();
        std::memset(block_, 0, sizeof(AppDriverSharedMemory));
        std::memset(ring_, 0, sizeof(MotionRecord) * static_cast<size_t>(length));
        g_SharedMemory = static_cast<AppDriverSharedMemory*>(block_);
        g_MotionRecords = static_cast<MotionRecord*>(ring_);
        g_MotionQueueLength = length;
    }
    ~BenchRing() {
        ResetMotionState();
        std::free(block_);
        std::free(ring_);
    }
    BenchRing(const BenchRing&) = delete;
    BenchRing& operator=(const BenchRing&) = delete;

private:
    void* block_;
    void* ring_;
};
