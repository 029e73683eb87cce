// Pause and resume of the outputs, on the ports' saved images.
#include "machine/pause_outputs.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "machine/job_end_outputs.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {

// Switches the ports to their pause states and back, touching just those whose masks change
// something. The pause saves each port's physical and logical image in shared memory and computes
// a new one; the resume reads the saved pair back. Both update the images under the interrupt
// lock, collect the port values in a list and write the ports after the lock is released.
constexpr int kPortCount = 16;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

using PortWrites = std::vector<std::pair<int, std::uint32_t>>;

// Ports with an output whose pause mode is not "keep".
bool PausesChangePort(AppDriverSharedMemory* block, int port) {
    return Load(block, shm::PauseKeepMask, port) != kAllOnes || Load(block, shm::PauseForceMask, port) != 0;
}

void WriteAll(const PortWrites& writes) {
    for (const auto& [port, value] : writes) WritePort(port, value);
}

}  // namespace

void ApplyPauseOutputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    PortWrites writes;
    RunUnderInterruptLock([&] {
        for (int port = 0; port < kPortCount; ++port) {
            if (!PausesChangePort(block, port)) continue;
            // The pause starts from what the port was last given, not from PortLogical, which can
            // already hold a switch that no flush has carried out.
            const std::uint32_t written = Load(block, shm::PortWritten, port);
            const std::uint32_t invert = Load(block, shm::PortInvertMask, port);
            // Saved before the images are overwritten; a second pause without a resume between
            // would save the pause states as the originals.
            Store(block, shm::PausedPhysical, port, written);
            Store(block, shm::PausedLogical, port, Load(block, shm::PortLogical, port));
            // Kept bits stay, forced bits go on if configured, the rest go off. With written 0110,
            // invert 0011, keep 0011, force 1000 and all configured: logical 0101 becomes 0001 |
            // 1000 = 1001, and the port gets 1010.
            const std::uint32_t logical = ((written ^ invert) & Load(block, shm::PauseKeepMask, port)) |
                                          (Load(block, shm::PortConfiguredMask, port) &
                                           Load(block, shm::PauseForceMask, port));
            Store(block, shm::PortLogical, port, logical);
            Store(block, shm::PortPending, port, logical ^ invert);
            Store(block, shm::PortWritten, port, logical ^ invert);
            writes.emplace_back(port, logical ^ invert);
        }
    });
    WriteAll(writes);
}

void RestorePauseOutputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    PortWrites writes;
    RunUnderInterruptLock([&] {
        for (int port = 0; port < kPortCount; ++port) {
            // The same test picks the ports as in the pause, so the masks must not change between
            // the two calls.
            if (!PausesChangePort(block, port)) continue;
            const std::uint32_t logical = Load(block, shm::PausedLogical, port);
            Store(block, shm::PortWritten, port, Load(block, shm::PausedPhysical, port));
            Store(block, shm::PortLogical, port, logical);
            // The pending image too: else the job's next flush would put the pause states
            // back on the port.
            Store(block, shm::PortPending, port, logical ^ Load(block, shm::PortInvertMask, port));
            writes.emplace_back(port, Load(block, shm::PausedPhysical, port));
        }
    });
    WriteAll(writes);
}
