// The logical state of a digital output from the port image last written.
#include "devices/output_state.h"

#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {
constexpr int kOutputCount = 128;
constexpr int kPortCount = 16;
}  // namespace

std::uint32_t OutputActiveMask(int n) {
    if (g_SharedMemory == nullptr || n < 1 || n > kOutputCount) return 0;
    const int output = n - 1;
    const int port = Load(g_SharedMemory, shm::OutputPort, output);
    if (port < 0 || port >= kPortCount) return 0;
    const std::uint32_t bit = Load(g_SharedMemory, shm::OutputBit, output);
    return (LockedLoad(g_SharedMemory, shm::PortWritten, port) & bit) ^
           Load(g_SharedMemory, shm::OutputActiveLow, output);
}
