// The view's timer: which periodic duties are due at a tick, and the state they read.
//
// The screen's 1 ms timer hands its tick count to ViewTimerSchedule::Tick and runs the
// duties it returns, in the returned order. Every period test takes now minus the duty's
// stamp as an unsigned 32-bit difference, so the wrap of the tick count is harmless.
#pragma once

#include <atomic>
#include <cstdint>

#include "devices/keypad_terminal.h"
#include "ui/core/frame/frame_command_ids.h"

namespace ui {
inline constexpr std::uint32_t kMaintenancePeriodMs = 15'000;
inline constexpr std::uint32_t kKeypadPeriodMs = 333;
inline constexpr std::uint32_t kRefreshPeriodMs = 100;
inline constexpr std::uint32_t kReplayPeriodMs = 20;
inline constexpr std::uint32_t kSnapshotPeriodMs = 10'000;
// Keypad terminals from this type on want their display refreshed.
inline constexpr int kKeypadTypeRefreshed = 2;
// Repeat buttons 1 to 6 and the commands they repeat.
inline constexpr int kRepeatButtons = 6;
inline constexpr int kRepeatButtonCommands[kRepeatButtons] = {
    uicore::cmd::kOverrideUp, uicore::cmd::kOverrideDown,  uicore::cmd::kPadPlus,
    uicore::cmd::kPadMinus,   uicore::cmd::kShiftPadPlus, uicore::cmd::kShiftPadMinus};
}  // namespace ui

// 0 until the view's first update ends, 1 after it, 2 once the replay first finds nothing
// pending, 3 once the input monitor has waited three seconds more. Screen thread and
// the input monitor.
extern std::atomic<int> g_StartupPhase;

// The command a held repeat button sends every period; command 0: none. Screen thread.
struct RepeatCommand {
    int command;
    int periodMs;
};
extern RepeatCommand g_RepeatCommand;

// A repeat button went down: the period is kept, and buttons 1 to 6 set their command.
void PressRepeatButton(int number, int periodMs);
// A repeat button 1 to 6 came up: nothing is repeated any more.
void ReleaseRepeatButton(int number);

// The duties of one tick, as bits; Tick returns them and they run in this order.
enum ViewTimerDuty : unsigned {
    kDutyStartupJob = 1u << 0,
    kDutyWatchFolder = 1u << 1,
    kDutyMaintenance = 1u << 2,
    kDutyRepeat = 1u << 3,
    kDutyKeypad = 1u << 4,
    kDutyRefresh = 1u << 5,
    kDutyReplay = 1u << 6,
    kDutySnapshot = 1u << 7,
    kDutyDacRefresh = 1u << 8,
};

// What the schedule reads besides the clock.
struct ViewTimerInputs {
    int startupPhase = 0;
    // The command-line job is pending, no job thread object exists and none is alive.
    bool startupJobReady = false;
    bool autoRun = false;
    bool autoRepeat = false;
    RepeatCommand repeat{0, 0};
    int keypadType = 0;
    int dacRefreshPeriodMs = 0;
};

// The inputs as the process state holds them now.
ViewTimerInputs ReadViewTimerInputs();

class ViewTimerSchedule {
public:
    // The duties due at tick count `nowMs`; each due duty's stamp becomes nowMs. The
    // first call also starts the maintenance period.
    unsigned Tick(std::uint32_t nowMs, const ViewTimerInputs& inputs);

private:
    bool m_Started = false;
    std::uint32_t m_MaintenanceStamp = 0;
    std::uint32_t m_RepeatStamp = 0;
    std::uint32_t m_KeypadStamp = 0;
    std::uint32_t m_RefreshStamp = 0;
    std::uint32_t m_ReplayStamp = 0;
    std::uint32_t m_SnapshotStamp = 0;
    std::uint32_t m_DacStamp = 0;
};

// What the view does for each duty, called by RunViewTimerDuties in the duties' order.
class ViewTimerActions {
public:
    virtual ~ViewTimerActions() = default;
    virtual void StartStartupJob() = 0;
    // A command sent synchronously to the view (watched folder, maintenance, repeat).
    virtual void SendCommand(int command) = 0;
    virtual void RefreshControls() = 0;
    virtual void ReadDisplayQueue() = 0;
    virtual void SaveRestartSnapshot() = 0;
    virtual void PostDacValue() = 0;
};

// Runs `duties` (from Tick) through `actions`; the keypad duty hands the terminal what
// the position panel shows and raises its redraw request (RaiseKeypadRedraw) itself.
// `repeatCommand` is the command the repeat duty sends.
void RunViewTimerDuties(unsigned duties, int repeatCommand, ViewTimerActions& actions);

// The start-up job's machine side: marked started (it starts once), not a follow-up, and
// run on a new job thread.
void BeginStartupJob();

// Puts g_StartupPhase, g_KeypadRefreshRequest and g_RepeatCommand back to process start.
void ResetViewTimerState();
