// IsOutputActive: the output's port bit as last written, active-low outputs inverted.
#include <gtest/gtest.h>

#include "data/shared/field_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/jobs/document_outputs.h"

namespace uicore {
namespace {

// Describes outputs in a shared block, writes port values and reads the outputs back through
// IsOutputActive. Outputs are numbered from 1 while the block's arrays start at 0, so output 1 is
// entry 0. An active output gives its bit mask and not 1, so callers may test it only against
// zero.
TEST(DocumentOutputsTest, ThePortBitReadBackWithActiveLowInverted) {
    auto buffer = MakeBlockBuffer();
    g_SharedMemory = buffer->Block();
    // Output 1: port 2 bit 0x10, active high. Output 2: port 3 bit 0x04, active low.
    Store(g_SharedMemory, shm::OutputPort, 0, 2);
    Store(g_SharedMemory, shm::OutputBit, 0, 0x10u);
    Store(g_SharedMemory, shm::OutputPort, 1, 3);
    Store(g_SharedMemory, shm::OutputBit, 1, 0x04u);
    Store(g_SharedMemory, shm::OutputActiveLow, 1, 0x04u);
    struct Case {
        std::uint32_t port2, port3;
        std::uint32_t output1, output2;
    };
    // The third case sets every bit but the output's own: 0xFB & 0x04 is 0, and inverting with the
    // mask 0x04 gives 0x04, so output 2 is active.
    const Case cases[] = {{0x00, 0x00, 0, 0x04}, {0x10, 0x04, 0x10, 0}, {0xEF, 0xFB, 0, 0x04}};
    for (const Case& c : cases) {
        Store(g_SharedMemory, shm::PortWritten, 2, c.port2);
        Store(g_SharedMemory, shm::PortWritten, 3, c.port3);
        EXPECT_EQ(IsOutputActive(1), c.output1) << c.port2;
        EXPECT_EQ(IsOutputActive(2), c.output2) << c.port3;
    }
    EXPECT_EQ(IsOutputActive(0), 0u);
    EXPECT_EQ(IsOutputActive(129), 0u);
    Store(g_SharedMemory, shm::OutputPort, 2, 16);
    Store(g_SharedMemory, shm::OutputBit, 2, 1u);
    EXPECT_EQ(IsOutputActive(3), 0u) << "a port outside the image";
    g_SharedMemory = nullptr;
    // Output 2 read 0x04 a moment ago, so 0 comes from the missing block.
    EXPECT_EQ(IsOutputActive(2), 0u);
}

}  // namespace
}  // namespace uicore
