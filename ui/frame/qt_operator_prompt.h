// The operator prompt on the screen: message boxes and the number input, run on the
// user-interface thread whichever thread asks, and abandoned when the program closes.
// The number input asked by the job thread opens without a nested event loop: the
// screen goes on while the job waits.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

#include "platform/operator_services.h"

class QDialog;

class QtOperatorPrompt : public platform::OperatorPrompt {
public:
    QtOperatorPrompt() = default;
    ~QtOperatorPrompt() override;

    platform::BoxAnswer MessageBox(std::string_view text, std::string_view caption,
                                   platform::BoxStyle style) override;
    std::optional<std::string> InputText(std::string_view prompt,
                                         std::string_view defaultValue) override;

    // Every box open or asked for is closed as unanswered, and every later call returns
    // at once with the abandoned answer. User-interface thread.
    void Abandon();

    // A dialog of machine logic's own, shown modally on the user-interface thread
    // whichever thread asks: `show` makes it, runs it with its exec between
    // TrackModal(dialog, true) and TrackModal(dialog, false), and reads it back. False when
    // the prompt was abandoned before or while it ran.
    bool RunModal(const std::function<void()>& show) { return RunOnScreen(show); }
    void TrackModal(QDialog* dialog, bool open) { Track(dialog, open); }

private:
    // Runs `show` on the user-interface thread and waits for it there or here; false when
    // the prompt was abandoned before or while it ran.
    bool RunOnScreen(const std::function<void()>& show);
    // Runs `open` on the user-interface thread, which shows a dialog without waiting and
    // calls its argument once the dialog has closed; waits here for that. False when the
    // prompt was abandoned before or while the dialog was open.
    bool RunWhileOpen(const std::function<void(const std::function<void()>&)>& open);
    void Track(QDialog* dialog, bool open);

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Abandoned = false;
    std::set<QDialog*> m_Open;  // user-interface thread only
};
