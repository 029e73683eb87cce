// A clean controller with a shared block of four present axes and an allocated display
// queue, and helpers to see the bytes the writers put into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/settings/current_tools.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/state.h"
#include "interp/state.h"
#include "tests/data/shared/block_buffer.h"
#include "motion/display/display_queue.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

using Bytes = std::vector<std::uint8_t>;

// Little-endian bytes of an int and of a float, as the ring stores them.
inline Bytes IntBytes(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

// Concatenates pieces: single bytes and byte runs.
inline Bytes Join(std::initializer_list<Bytes> pieces) {
    Bytes all;
    for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        ResetCurrentTools();
        ResetInterpState();
        ResetMotionState();
        g_SharedMemory = block_->Block();
        SetAxes(4);
        for (int axis = 0; axis < 8; ++axis) g_ScaleFactor[axis] = 1.0f;
        AllocDisplayQueue();
        ASSERT_NE(g_DisplayBuffer, nullptr);
    }

    void TearDown() override { ResetMotionState(); }

    // Axis count n with axes 0 to n - 1 present.
    void SetAxes(int n) {
        Store(g_SharedMemory, shm::AxisCount, n);
        for (int axis = 0; axis < 8; ++axis) {
            Store(g_SharedMemory, shm::AxisPresent, axis, axis < n ? 1 : 0);
        }
    }

    // Bytes from position 0 up to the write position.
    static Bytes Written() {
        return Bytes(g_DisplayBuffer, g_DisplayBuffer + DisplayWritePosition());
    }

    static int Published() { return Load(g_SharedMemory, shm::DisplayPosition); }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
};
