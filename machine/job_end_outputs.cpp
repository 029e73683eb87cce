// Outputs at the end of a stopped job, written straight to the ports.
#include "machine/job_end_outputs.h"

#include <vector>

#include "data/settings/settings_outputs.h"
#include "motion/cardlink/card_link.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {

constexpr int kPortCount = 16;
constexpr int kFirstCardPort = 4;
constexpr int kFirstBoardPort = 8;
constexpr int kOutputCount = 128;

// The card's own ports in its output word, under the interrupt lock: 4 and 5 as given,
// 6 always 0, 7 only its high nibble with the run line kept on.
void StoreCardPort(AppDriverSharedMemory* block, int port, std::uint32_t value) {
    const int shift = 8 * (port - kFirstCardPort);
    std::uint32_t byte = value & 0xFF;
    if (port == 6) byte = 0;
    // The low nibble of the value is discarded: 0xAB is stored as 0xA4.
    if (port == 7) byte = (value & 0xF0) | 0x04;
    const auto image = static_cast<std::uint32_t>(Load(block, shm::OutputImage));
    // Only this port's byte is replaced. Port 5 with 0x3C turns the image 0x04000011 into
    // 0x04003C11.
    Store(block, shm::OutputImage, static_cast<std::int32_t>((image & ~(0xFFu << shift)) | byte << shift));
}

// Sets a port's logical image and its pending and written values; the physical value
// to write. Under the interrupt lock.
std::uint32_t SetPortLogical(AppDriverSharedMemory* block, int port, std::uint32_t logical) {
    // All three copies change together, so PortWritten XOR the invert mask gives PortLogical
    // again, which the next change to the port builds on.
    const std::uint32_t physical = logical ^ Load(block, shm::PortInvertMask, port);
    Store(block, shm::PortLogical, port, logical);
    Store(block, shm::PortPending, port, physical);
    Store(block, shm::PortWritten, port, physical);
    return physical;
}

}  // namespace

void WritePort(int port, std::uint32_t value) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || port < 0 || port >= kPortCount) return;
    const bool boardPort = port >= kFirstBoardPort && Load(block, shm::OutputPortValid, port) != 0;
    // The link is called outside the interrupt lock, and only the low 8 bits of the value reach
    // the board.
    if (boardPort && Load(block, shm::DemoMode) == 0) g_DriverLink.WritePort(port, static_cast<std::uint8_t>(value));
    RunUnderInterruptLock([&] {
        if (port >= kFirstCardPort && port < kFirstBoardPort) StoreCardPort(block, port, value);
        // The register is refreshed from the image for board ports too; their values are not part
        // of the image, so it then receives the image as it stands.
        Store(block, shm::OutputRegister, Load(block, shm::OutputImage));
    });
}

void ApplyJobEndOutputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    // The new values are worked out for all ports under one lock and collected here, so that the
    // slower port writes can follow once it is released.
    std::vector<std::pair<int, std::uint32_t>> writes;
    RunUnderInterruptLock([&] {
        for (int port = 0; port < kPortCount; ++port) {
            const std::uint32_t configured = Load(block, shm::PortConfiguredMask, port);
            if (configured == 0) continue;
            // Starts from what was last written to the port, not from PortLogical, so the kept
            // bits match the levels the port really has.
            const std::uint32_t current = Load(block, shm::PortWritten, port) ^ Load(block, shm::PortInvertMask, port);
            // Configured 0x0F, job-end keep 0xFFFFFFFD, force 0x04 and current 0x1B give 0x1D: bit
            // 0x02 goes off, 0x04 goes on, and the unconfigured bit 0x10 stays.
            const std::uint32_t keep = Load(block, shm::JobEndKeepMask, port) | ~configured;
            const std::uint32_t force = Load(block, shm::JobEndForceMask, port) & configured;
            writes.emplace_back(port, SetPortLogical(block, port, (current & keep) | force));
        }
    });
    for (const auto& [port, value] : writes) WritePort(port, value);
}

void ClearAutoAuxOutput() {
    AppDriverSharedMemory* block = g_SharedMemory;
    const int output = g_AutoAux.output;
    if (block == nullptr || output < 1 || output > kOutputCount) return;
    const std::uint32_t bit = Load(block, shm::OutputBit, output - 1);
    const int port = Load(block, shm::OutputPort, output - 1);
    if (bit == 0 || port < 0 || port >= kPortCount) return;
    // The logical image is read inside the lock together with the store, so a change to another
    // bit of the port is not overwritten. Clearing the logical bit switches the output off
    // whatever its active level, since SetPortLogical applies the inversion.
    const std::uint32_t physical = RunUnderInterruptLock(
        [&] { return SetPortLogical(block, port, Load(block, shm::PortLogical, port) & ~bit); });
    WritePort(port, physical);
}
