// Benchmark: the outside control library's status, published about once a millisecond.
//
// BM_PublishMachineStatus: one PublishMachineStatus into the tests' control library
// (which copies the arrays it is given), with six axes, 64 inputs and 128 outputs
// configured on a block without a card. The time per call must stay far below the
// poller's 1 ms period.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "files/user_data/state.h"
#include "devices/control_library_link.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

void BM_PublishMachineStatus(benchmark::State& state) {
    ResetAppState();
    ResetMotionState();
    auto* block = new AppDriverSharedMemory{};
    g_SharedMemory = block;
    Store(block, shm::AxisCount, 6);
    Store(block, shm::InputCount, std::uint8_t{64});
    Store(block, shm::OutputCount, std::uint8_t{128});
    for (int output = 0; output < 128; ++output) {
        Store(block, shm::OutputPort, output, static_cast<std::int32_t>(output / 8));
        Store(block, shm::OutputBit, output, static_cast<std::uint32_t>(1u << (output % 8)));
    }
    for (int axis = 0; axis < 6; ++axis) g_StepsPerUnit[axis] = 1000.0f;
    const std::string path = std::string(MORVEX_BIN_DIR) + "/ControlTest.so";
    g_ComDll.SetControlDllPath(path.c_str(), 1);
    CComDllLink link;
    if (link.LoadControlDll("/") == 0) {
        state.SkipWithError("the tests' control library did not load");
    } else {
        for (auto _ : state) link.PublishMachineStatus();
        link.UnloadControlDll();
    }
    g_SharedMemory = nullptr;
    delete block;
    ResetMotionState();
    ResetAppState();
}
BENCHMARK(BM_PublishMachineStatus);

}  // namespace
