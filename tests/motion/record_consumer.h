// An engine stand-in for tests and benchmarks that plan moves without a card: it frees
// every released record in ring order, as if the engine had run it at once.
#pragma once

#include "motion/motion_queue.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace interptest {

inline void FreeReleasedRecords() {
    for (;;) {
        const int index = Load(g_SharedMemory, shm::ConsumerIndex);
        void* r = MotionRecordAt(index);
        if (Load(r, rec::State) != kRecordReleased) return;
        Store(r, rec::State, kRecordFree);
        Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
    }
}

}  // namespace interptest
