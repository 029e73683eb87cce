// The view's 1 ms timer: each tick runs the duties the schedule finds due (the start-up
// job, the repeat button, the display replay with the message list, ...), on the screen's
// thread. The watched folder's and maintenance duties reach the view as commands; the
// restart snapshot stores the shown line of a recorded job and saves RESTART.POS.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "files/user_data/positions.h"
#include "motion/file_restart.h"
#include "ui/core/view/message_list.h"
#include "ui/core/view/replay_screen.h"
#include "ui/core/view/view_timer.h"

class CncViewTimer : public QObject, private ViewTimerActions {
    Q_OBJECT
public:
    CncViewTimer();

    // Where the timer's commands go, handled before the call returns.
    void SetCommandTarget(std::function<void(int)> sendCommand) { m_SendCommand = std::move(sendCommand); }
    // The widget that follows the message list's store; null: none yet.
    void SetMessageList(MessageListDisplay* list) { m_List = list; }
    // The panels the replay reaches; null: none yet.
    void SetReplayPanels(ReplayPanels* panels) { m_Panels = panels; }
    ReplayPanels* Panels() const { return m_Panels; }
    // Runs in every 100 ms refresh after the panels (the button panel's lamps).
    void SetRefreshHook(std::function<void()> hook) { m_RefreshHook = std::move(hook); }

    // Starts the 1 ms timer; the first tick also starts the maintenance period.
    void Start();
    bool IsActive() const { return m_Timer.isActive(); }
    // One timer tick at tick count `nowMs`.
    void Tick(std::uint32_t nowMs);

private:
    void StartStartupJob() override;
    void SendCommand(int command) override;
    void RefreshControls() override;
    void ReadDisplayQueue() override;
    void SaveRestartSnapshot() override {
        if (g_FileRestart.SnapshotLine()) g_Positions.SaveRestartState();
    }
    void PostDacValue() override;

    QTimer m_Timer;
    ViewTimerSchedule m_Schedule;
    std::function<void(int)> m_SendCommand;
    MessageListDisplay* m_List = nullptr;
    ReplayPanels* m_Panels = nullptr;
    std::function<void()> m_RefreshHook;
};

// Milliseconds of the steady clock, as the system's 32-bit tick count (it wraps).
std::uint32_t TickCountMs();
