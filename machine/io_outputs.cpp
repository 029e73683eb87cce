// ReadOutput and the immediate switch of one output.
#include "machine/io_outputs.h"

#include <cstdint>

#include "machine/job_end_outputs.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {
constexpr int kOutputCount = 128;
constexpr int kPortCount = 16;
}  // namespace

int ReadOutput(int output) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || output < 1 || output > kOutputCount) return 0;
    // An entry that was never configured has bit 0, so it passes the port check but still reads as
    // off.
    const int port = Load(block, shm::OutputPort, output - 1);
    if (port < 0 || port >= kPortCount) return 0;
    return (LockedLoad(block, shm::PortLogical, port) & Load(block, shm::OutputBit, output - 1)) != 0 ? 1 : 0;
}

void SetAuxOutputBit(int index, int port, int on) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || index < 0 || index >= Load(block, shm::OutputCount)) return;
    if (port < 0 || port >= kPortCount) return;
    const std::uint32_t bit = Load(block, shm::OutputBit, index);
    // PortWritten holds physical levels, and the XOR turns them into logical ones. With 0x05
    // written and invert mask 0x04 the logical image is 0x01; switching bit 0x04 on makes it 0x05,
    // and 0x01 goes to the port. Reading and storing under one lock keeps a change made in between
    // from being lost.
    const std::uint32_t physical = RunUnderInterruptLock([&] {
        const std::uint32_t invert = Load(block, shm::PortInvertMask, port);
        std::uint32_t logical = Load(block, shm::PortWritten, port) ^ invert;
        logical = on != 0 ? logical | bit : logical & ~bit;
        Store(block, shm::PortLogical, port, logical);
        Store(block, shm::PortPending, port, logical ^ invert);
        Store(block, shm::PortWritten, port, logical ^ invert);
        return logical ^ invert;
    });
    // Called after the lock is released, because WritePort takes it itself.
    WritePort(port, physical);
}
