// PendantThread: the library's binding, the display refresh and the wheel supervision.
#include "devices/pendant_thread.h"

#include <dlfcn.h>

#include <atomic>
#include <thread>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "data/state/job_mode.h"
#include "data/state/local_offsets.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "devices/pendant_host_state.h"
#include "motion/display/view_messages.h"
#include "motion/motion_queue.h"
#include "pendant/pendant_api.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "platform/thread_end.h"

namespace {

// Runs the pendant thread, which binds the library for the set type and loops until it is told to
// stop. Library messages are posted to the screen's thread, while the loop sends display text when
// it has changed and posts jog and step requests found in g_PendantHost. At its own interval it
// also stops a continuous jog whose wheel has gone quiet. Start, stop and the thread share the
// alive flag, which is set before the thread is made and cleared as its last act.
constexpr int kType2TextLength = 59;
constexpr auto kPassPause = std::chrono::milliseconds(1);

std::thread g_PendantThread;
std::atomic<int> g_PendantStop{0};
std::atomic<int> g_PendantBound{0};

using Clock = std::chrono::steady_clock;

struct Library {
    void* handle = nullptr;
    XGetInputFn getInput = nullptr;
    XOpenFn open = nullptr;
    XinitFn init = nullptr;
    XSendOutputFn send = nullptr;
    XCloseFn close = nullptr;

    bool Load(const std::string& path) {
        // The program folder is kept upper-cased; the resolver finds the real names.
        handle = dlopen(platform::ResolvePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return false;
        getInput = reinterpret_cast<XGetInputFn>(dlsym(handle, "XGetInput"));
        open = reinterpret_cast<XOpenFn>(dlsym(handle, "XOpen"));
        init = reinterpret_cast<XinitFn>(dlsym(handle, "Xinit"));
        send = reinterpret_cast<XSendOutputFn>(dlsym(handle, "XSendOutput"));
        close = reinterpret_cast<XCloseFn>(dlsym(handle, "XClose"));
        // All five functions are needed, so a library that lacks one is unloaded and counts as not
        // loaded.
        if (getInput && open && init && send && close) return true;
        Unload();
        return false;
    }
    void Unload() {
        // The function pointers keep their values after this and must not be called any more. The
        // emptied handle makes a second Unload harmless.
        if (handle != nullptr) dlclose(handle);
        handle = nullptr;
    }
};

// The library's reader thread calls this: the message is queued for the screen's thread.
void PostFromLibrary(void* context, int message, std::uintptr_t wParam, std::intptr_t lParam) {
    // The context is the view pointer given to the library at open, so the view must outlive the
    // open library.
    static_cast<platform::ViewPost*>(context)->Post(static_cast<std::uint32_t>(message),
                                                    static_cast<std::intptr_t>(wParam), lParam);
}

bool KeepRunning() { return g_AppRunning.load() != 0 && g_PendantStop.load() == 0; }

void SendText(Library& library, const std::string& text, int type) {
    // The length travels in one byte, so a text may have at most 255 characters. The type 1 buffer
    // holds no more than that, and type 2 sends 59.
    std::uint8_t length = static_cast<std::uint8_t>(text.size());
    library.send(type == 1 ? static_cast<const void*>(text.c_str()) : text.data(), &length);
}

// The first library's step value is a code (10 for 0.001 per detent, 1 for 0.01, 0.1 for
// 0.1, 0 continuous) and starts as one; the second library's is the increment itself.
void ChooseStepFromJogMode(int type) {
    PendantHostState& host = g_PendantHost;
    const int jogMode = g_JogMode;
    host.speedClass = jogMode == 6 ? 1 : (jogMode == 5 ? 2 : 0);
    static constexpr float kIncrements[] = {0.1f, 0.001f, 0.01f, 0.1f, 1.0f};
    static constexpr float kCodes[] = {0.1f, 10.0f, 1.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f};
    if (type == 1) {
        // Jog mode 2 gives the code 1 for type 1 but the increment 0.01 for type 2. Outside the
        // ranges tested here both start at 0.1, which means 0.1 per detent in either form.
        host.stepValue = jogMode >= 1 && jogMode <= 7 ? kCodes[jogMode] : 0.1f;
    } else {
        host.stepValue = jogMode >= 1 && jogMode <= 4 ? kIncrements[jogMode] : 0.1f;
    }
}

void PendantThread(PendantThreadLinks links) {
    const int type = g_PendantType;
    Library library;
    const std::string folder = links.programFolder.empty() ? std::string(g_ProgramFolder) : links.programFolder;
    if (links.view == nullptr || (type != 1 && type != 2) || !library.Load(PendantLibraryPath(folder, type))) {
        // Without this, PendantThreadAlive would stay true after a failed start.
        g_PendantThreadAlive = 0;
        return;
    }
    g_PendantBound = 1;
    auto readInputs = links.readDisplayInputs != nullptr ? links.readDisplayInputs : ReadPendantDisplayInputs;
    library.init();
    PendantShown shown;
    // Set before the library is opened, because OnPendantInput drops messages while the type is 0.
    g_PendantHost.type = type;
    ChooseStepFromJogMode(type);
    const pendant::PendantWindow window{PostFromLibrary, links.view};
    // A failed open does not end the thread; the loop still runs, and only the close at the end is
    // left out.
    const bool opened = library.open(&window) == pendant::kResultOk;
    const std::string blank(kType2TextLength, ' ');
    if (type == 2) SendText(library, blank, type);
    // Built once, so a change to the axis map reaches the display only when the thread is started
    // again.
    const PendantSlots slots = PendantSlotsFromSettings(type);
    auto lastRefresh = Clock::now();
    auto lastCheck = Clock::now();
    while (KeepRunning()) {
        PendantHostState& host = g_PendantHost;
        const auto now = Clock::now();
        if (now - lastRefresh > std::chrono::milliseconds(g_PendantDisplayMs)) {
            lastRefresh = now;
            PendantDisplayInputs in;
            readInputs(in);
            const PendantSlotValues values = PendantSlotValuesOf(slots, in);
            // Changed stands first so that it runs, and updates its record, even when a refresh
            // was asked for. The refresh flag covers the mode, which Changed does not see.
            if (shown.Changed(slots, in, host.stepValue, host.speedClass, host.displayPage) || host.refresh != 0) {
                host.refresh = 0;
                SendText(library,
                         type == 1 ? PendantTextType1(values, in, host.stepValue)
                                   : PendantTextType2(slots, values, in, host.mode, host.displayPage),
                         type);
            }
        }
        bool checkDue = false;
        if (now - lastCheck > std::chrono::milliseconds(g_PendantSecondMs)) {
            lastCheck = now;
            checkDue = true;
        }
        if (host.jogRequest == kPendantJogRequested && !IsMachineBusy()) {
            // Marked running before the post, so that later passes do not post a second start
            // while the first still waits for the screen's thread.
            host.jogRequest = kPendantJogRunning;
            links.view->Post(view::UM_PENDANT, kPendantStartJog, 0);
        } else if (host.steps.count != 0 && !IsMachineBusy()) {
            links.view->Post(view::UM_PENDANT, kPendantRunSteps, 0);
        }
        if (checkDue && host.jogRequest == kPendantJogRunning) {
            // Wheel messages set the mark and each check clears it, so a jog ends at the first
            // check with no message since the one before. With checks every 1000 ms and the last
            // message 100 ms after one, the stop is posted about 1900 ms after that message.
            if (host.wheelAlive == 0) links.view->Post(view::UM_PENDANT, kPendantStopJog, 0);
            host.wheelAlive = 0;
        }
        std::this_thread::sleep_for(kPassPause);
    }
    // The order matters: the blank text and the close need the library's code, which is gone after
    // Unload.
    if (type == 2) SendText(library, blank, type);
    if (opened) library.close();
    library.Unload();
    g_PendantHost.type = 0;
    g_PendantBound = 0;
    // Cleared last, since StopPendantThread waits by this flag and the shared state should be at
    // rest by then.
    g_PendantThreadAlive = 0;
}

}  // namespace

std::string PendantLibraryPath(const std::string& programFolder, int type) {
    if (type == 1) return programFolder + "/Jogbox.so";
    if (type == 2) return programFolder + "/JogboxB.so";
    return {};
}

bool StartPendantThread(const PendantThreadLinks& links) {
    if (g_PendantType != 1 && g_PendantType != 2) return false;
    // The alive flag alone is not enough. A thread that ended by itself leaves a joinable object,
    // and assigning a new std::thread over it would terminate the program.
    if (g_PendantThreadAlive.load() != 0 || g_PendantThread.joinable()) return false;
    g_PendantStop = 0;
    // Set before the thread exists; set afterwards, it could overwrite the 0 of a thread that has
    // already ended.
    g_PendantThreadAlive = 1;
    g_PendantThread = std::thread(PendantThread, links);
    return true;
}

bool StopPendantThread(std::chrono::milliseconds bound) {
    if (!g_PendantThread.joinable()) return true;
    g_PendantStop = 1;
    return platform::JoinWhenEnded(g_PendantThread, g_PendantThreadAlive, bound);
}

bool PendantThreadAlive() { return g_PendantThreadAlive.load() != 0; }

bool PendantLibraryBound() { return g_PendantBound.load() != 0; }

void ReadPendantDisplayInputs(PendantDisplayInputs& in) {
    const int axes = std::min(GetAxisCount(), kPendantAxes);
    const bool busy = IsMachineBusy();
    std::int32_t steps[kPendantAxes] = {};
    if (busy && g_SharedMemory != nullptr) ReadAxisPositions(steps, axes);
    for (int axis = 0; axis < axes; ++axis) {
        const float perUnit = g_StepsPerUnit[axis];
        // While busy the position comes from the step count: 5000 steps at 1000 per unit show as
        // 5.0. An axis with 0 steps per unit takes the stored position instead of dividing by
        // zero.
        in.position[axis] = busy && perUnit != 0.0f ? static_cast<float>(steps[axis]) / perUnit : g_AxisPosition[axis];
        in.workOffset[axis] = g_WorkOffset[axis];
        in.localOffset[axis] = g_LastLocalOffset[axis];
    }
    in.feedPercent = g_OverridePercent;
    in.spindleRpm = g_SpindleSpeed;
    in.jogMode = g_JogMode;
    in.unit = g_CurrentUnit;
}
