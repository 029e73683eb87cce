// The exit sequence, with the card's take-down bounded in time.
#include "startup/shutdown.h"

#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "data/texts/app_object.h"
#include "files/user_data/positions.h"
#include "startup/startup.h"
#include "digitize/laser_scan.h"
#include "digitize/manual_digitize.h"
#include "interp/state.h"
#include "machine/bitmap_raster.h"
#include "motion/levels/temp_program.h"
#include "motion/compensation_maps.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/state.h"
#include "platform/registry.h"

namespace {

constexpr int kExitClean = 1;

std::shared_future<void> g_CardWork;
bool g_CardAbandoned = false;

// The map being recorded and the surface map, which the map commands may have changed.
void SaveCompensationMaps() {
    if (g_AxisMap.RecordingAxis() >= 0) g_Positions.SaveAxisMap(g_AxisMap.RecordingAxis());
    g_Positions.SaveSurfaceMap();
}

// The machine state save and the card's take-down and close, on a helper thread; false
// when they did not finish in time. Both read or send under the interrupt lock, so an
// engine stuck holding it stops them alike. The thread is detached: a stuck one may never
// end, and the exit must not wait for it. A save cut short by the process end leaves the
// old file whole (it is written aside and renamed).
bool SaveStateAndTakeDownCard(std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::promise<void>>();
    g_CardWork = done->get_future().share();
    std::thread([done] {
        g_Positions.SaveMachineState();
        g_Positions.SaveRestartState();
        SaveCompensationMaps();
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

void SaveRegistry(const ShutdownOptions& options) {
    if (g_RegistrySettingsLoaded == 0) {
        return;
    }
    platform::RegistryStore store(options.registryFolder.empty()
                                      ? platform::DefaultRegistryFolder()
                                      : options.registryFolder);
    CMorvexApp::SaveRegistrySettings(store);
}

}  // namespace

int ExitInstance(const ShutdownOptions& options) {
    CloseBitmap();
    g_ManualDigitize.CloseAtExit();
    CloseTempProgram();
    // No job runner exists yet, so no job can have ended with an error or an abort.
    const int exitCode = kExitClean;
    g_CardAbandoned = !SaveStateAndTakeDownCard(options.cardTimeout);
    if (g_CardAbandoned) {
        // The stuck thread may still reach the process's buffers; they go with the process.
        SaveRegistry(options);
        g_LaserScan.Disconnect();
        return exitCode;
    }
    g_SharedMemory = nullptr;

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
    SaveRegistry(options);
    g_LaserScan.Disconnect();
    return exitCode;
}

bool CardTakeDownAbandoned() { return g_CardAbandoned; }

void WaitForAbandonedTakeDown() {
    if (g_CardWork.valid()) {
        g_CardWork.wait();
    }
}
