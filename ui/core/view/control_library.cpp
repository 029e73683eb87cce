// The control library's poller and its events.
#include "ui/core/view/control_library.h"

#include <algorithm>
#include <utility>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "devices/control_library_link.h"
#include "motion/display/view_messages.h"
#include "jobs/job_thread.h"
#include "motion/run_control.h"
#include "motion/scheduled_resume.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/operator_services.h"
#include "ui/core/frame/command_keys.h"
#include "ui/core/panels/position_state.h"

namespace uicore {

// Brings an outside control library's input to the machine in two halves, a polling loop and the
// handler of the events it posts. Run loads the library, makes passes until told to stop and then
// unloads it. Pass packs keys and numbers into the posted lParam, which OnControlLibraryEvent
// unpacks with the matching helper. A command line travels in g_LibraryCommand instead, under its
// mutex, and the event only says that one is waiting.
PendingLibraryCommand g_LibraryCommand;

namespace {

constexpr int kPollPeriodMs = 1;

class ProgramLink : public ControlLibraryLink {
public:
    bool Load() override {
        // Set before the load, so the reader is in place when the library comes up; it reads
        // g_AxisFeed anew at each call.
        g_ControlDll.SetSpeedReader([](int axis) { return g_AxisFeed[axis].value; });
        return g_ControlDll.LoadControlDll(g_ProgramFolder) != 0;
    }
    void Unload() override { g_ControlDll.UnloadControlDll(); }
    bool Polled() override { return g_ComDll.Mode() != 0; }
    void PublishMachineStatus() override { g_ControlDll.PublishMachineStatus(); }
    int GetUserInput(char& direction, char& key, int (&values)[3]) override {
        return g_ControlDll.GetUserInput(direction, key, values[0], values[1], values[2]);
    }
    std::string GetNextCommand() override { return g_ControlDll.GetNextCommand(); }
    bool GetAbort() override { return g_ControlDll.GetAbort() != 0; }
};

void Post(int event, std::intptr_t lParam) { platform::GetViewPost().Post(view::UM_CONTROL_LIBRARY, event, lParam); }

// Keeps the low 16 bits of the value and leaves the low half of lParam free for a second item: 120
// becomes 0x780000, and HighHalfOf gives 120 back.
std::intptr_t HighHalf(int value) { return static_cast<std::intptr_t>(value & 0xFFFF) << 16; }

int HighHalfOf(std::intptr_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }

void SetOverrideFromLibrary(int percent) {
    // A percent outside the limits is dropped, not clamped, so the override in force stays.
    if (percent < g_OverrideLowPercent || percent > g_OverrideHighPercent) return;
    g_OverridePercent = percent;
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::FeedOverride, FeedOverrideWord());
    g_OverrideChanged = 1;
}

}  // namespace

ControlLibraryLink& ProgramControlLibrary() {
    static ProgramLink link;
    return link;
}

void PendingLibraryCommand::Set(std::string text) {
    const std::lock_guard<std::mutex> hold(m_Lock);
    m_Text = std::move(text);
}

std::string PendingLibraryCommand::Take() {
    const std::lock_guard<std::mutex> hold(m_Lock);
    // The exchange leaves the member empty under the same lock, so a text is handed out once and
    // Empty() is true straight after.
    return std::exchange(m_Text, std::string());
}

bool PendingLibraryCommand::Empty() const {
    const std::lock_guard<std::mutex> hold(m_Lock);
    return m_Text.empty();
}

// Handles at most one input per pass; a key or value returns early, so commands and aborts are
// looked at only in a pass without such input.
void ControlLibraryPoller::Pass() {
    m_Link.PublishMachineStatus();
    char direction = 0;
    char key = 0;
    int values[3] = {};
    const int input = m_Link.GetUserInput(direction, key, values);
    if (input == 1) {
        // The unsigned casts stop a negative char from spreading its sign over the other half: 'D'
        // (0x44) with 'A' (0x41) gives 0x410044.
        Post(kLibraryKey, static_cast<unsigned char>(direction) | HighHalf(static_cast<unsigned char>(key)));
        return;
    }
    if (input >= 2 && input <= 4) {
        // Inputs 2, 3 and 4 become events 3, 4 and 5 (override, spindle, pause) with values[0],
        // [1] and [2].
        Post(input + 1, HighHalf(values[input - 2]));
        return;
    }
    const bool jobExists = g_JobThread.load() != nullptr;
    // A new line is fetched only when no job exists, its thread has ended, the last line was taken
    // and no continuous jog runs; otherwise it stays with the library.
    if (!jobExists && g_JobThreadAlive.load() == 0 && g_LibraryCommand.Empty() && g_JogContinuous.load() == 0) {
        std::string text = m_Link.GetNextCommand();
        if (!text.empty()) {
            // Stored before the post, so the handler finds the text when the event arrives.
            g_LibraryCommand.Set(std::move(text));
            Post(kLibraryCommand, 0);
        }
    } else if (jobExists && m_Link.GetAbort()) {
        // Drops a line not yet run; a command event already queued then finds an empty text and
        // does nothing.
        g_LibraryCommand.Take();
        Post(kLibraryAbort, 0);
    }
}

void ControlLibraryPoller::Run(const std::function<bool()>& keepRunning) {
    if (!m_Link.Load()) {
        Post(-1, -1);
        return;
    }
    while (keepRunning()) {
        if (m_Link.Polled()) Pass();
        m_Clock.SleepMs(kPollPeriodMs);
    }
    m_Link.Unload();
}

void OnControlLibraryEvent(ControlLibraryScreen& screen, std::intptr_t wParam, std::intptr_t lParam) {
    if (wParam == -1 && lParam == -1) {
        screen.DropControlLibraryThread();
        return;
    }
    switch (wParam) {
        case kLibraryCommand: {
            const std::string text = g_LibraryCommand.Take();
            if (!text.empty()) screen.SubmitCommand(text, 1, 1);
            break;
        }
        case kLibraryAbort:
            if (IsMachineBusy()) RequestStop(1);
            g_LibraryCommand.Take();
            break;
        case kLibraryKey: {
            const char direction = static_cast<char>(lParam & 0xFF);
            const char key = static_cast<char>(HighHalfOf(lParam) & 0xFF);
            if (direction == 'U') screen.ForwardKeypadKey(kKeypadReleased, key);
            if (direction == 'D') screen.ForwardKeypadKey(kKeypadPressed, key);
            break;
        }
        case kLibraryOverride:
            SetOverrideFromLibrary(HighHalfOf(lParam));
            break;
        case kLibrarySpindle: {
            const float steps = static_cast<float>(g_SpindleSlider.highest);
            if (g_SpindleMaxSpeed > 0.0f && steps > 0.0f) {
                // Speed to slider steps: with a maximum of 24000 over 100 steps a step is 240, so
                // 12000 sets the slider to 50.
                screen.SetSpindleSliderValue(static_cast<float>(HighHalfOf(lParam)) / (g_SpindleMaxSpeed / steps));
            }
            break;
        }
        case kLibraryPause:
            if (HighHalfOf(lParam) != 0) {
                RequestPause();
            } else {
                ScheduleResumeFromPause();
            }
            break;
        default:
            break;
    }
}

}  // namespace uicore
