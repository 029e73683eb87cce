// The exit sequence, with the card's take-down bounded in time.
#include "app/shutdown.h"

#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "app/app_object.h"
#include "app/positions.h"
#include "app/startup.h"
#include "interp/state.h"
#include "interp/temp_program.h"
#include "motion/card_link.h"
#include "motion/display_queue.h"
#include "motion/state.h"
#include "platform/registry.h"

namespace {

constexpr int kExitClean = 1;

std::shared_future<void> g_CardWork;
bool g_CardAbandoned = false;

// Runs the card's take-down and close on a helper thread; false when it did not finish in
// time. The thread is detached: if it is stuck it may never end, and the exit must not
// wait for it.
bool TakeDownCardBounded(std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::promise<void>>();
    g_CardWork = done->get_future().share();
    std::thread([done] {
        TakeDownCard();
        CloseCardLink();
        done->set_value();
    }).detach();
    return g_CardWork.wait_for(timeout) == std::future_status::ready;
}

template <class T>
void FreeBuffer(T*& buffer) {
    std::free(buffer);
    buffer = nullptr;
}

}  // namespace

int ExitInstance(const ShutdownOptions& options) {
    CloseTempProgram();
    g_Positions.SaveMachineState();

    // No job runner exists yet, so no job can have ended with an error or an abort.
    const int exitCode = kExitClean;
    g_CardAbandoned = !TakeDownCardBounded(options.cardTimeout);
    if (!g_CardAbandoned) {
        g_SharedMemory = nullptr;
    }

    FreeDisplayQueue();
    FreeBuffer(g_CommandTable);
    g_CommandCount = 0;
    FreeBuffer(g_MacroText);
    g_MacroTextSize = 0;
    FreeBuffer(g_Constants);
    g_ConstantCount = 0;
    FreeBuffer(g_ConstantNames);
    g_ConstantNamesSize = 0;
    g_Positions.FreePositionRecords();

    if (g_RegistrySettingsLoaded != 0) {
        platform::RegistryStore store(options.registryFolder.empty()
                                          ? platform::DefaultRegistryFolder()
                                          : options.registryFolder);
        CMorvexApp::SaveRegistrySettings(store);
    }
    return exitCode;
}

bool CardTakeDownAbandoned() { return g_CardAbandoned; }

void WaitForAbandonedTakeDown() {
    if (g_CardWork.valid()) {
        g_CardWork.wait();
    }
}
