// An output switched at once from the screen's output buttons.
#include "machine/aux_output_bit.h"

#include <cstdint>

#include "machine/job_end_outputs.h"
#include "motion/shared/controller_access.h"
#include "motion/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {
constexpr int kPortCount = 16;
}  // namespace

void SetAuxOutputBit(int index, int port, bool on) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || index < 0 || port < 0 || port >= kPortCount) return;
    // The count lives in the block, so it can be checked only after the null test.
    if (index >= Load(block, shm::OutputCount)) return;
    const auto bit = static_cast<std::uint32_t>(Load(block, shm::OutputBit, index));
    // Reading the port image, changing one bit and storing it back happen under one lock, so a
    // switch made in between is not lost.
    const std::uint32_t physical = RunUnderInterruptLock([&] {
        const auto invert = static_cast<std::uint32_t>(Load(block, shm::PortInvertMask, port));
        // XOR with the invert mask turns port levels into on/off states and back: written 0101
        // with invert 0001 is logical 0100; switching on 0010 gives 0110, written as 0111.
        std::uint32_t logical = static_cast<std::uint32_t>(Load(block, shm::PortWritten, port)) ^ invert;
        logical = on ? (logical | bit) : (logical & ~bit);
        const std::uint32_t value = logical ^ invert;
        Store(block, shm::PortLogical, port, logical);
        Store(block, shm::PortPending, port, value);
        Store(block, shm::PortWritten, port, value);
        return value;
    });
    WritePort(port, physical);
}
