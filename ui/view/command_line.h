// The command line: a one-line edit that upper-cases what is typed, whose keys run, stop,
// pause, open the history and jog, while typed characters still reach the text.
#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

#include "ui/core/frame/command_keys.h"

class CCmdEdit : public QLineEdit {
    Q_OBJECT
public:
    // Where the edit's messages go: commands to the main window, jog and macro-key
    // messages to the view. Both are handled before the call returns.
    struct Targets {
        std::function<void(int commandId)> command;
        std::function<void(std::uint32_t message, intptr_t wParam)> view;
    };

    explicit CCmdEdit(QWidget* parent = nullptr);
    void SetTargets(Targets targets) { m_Targets = std::move(targets); }
    // Sets the text as it is given (a path keeps its case); typing into it afterwards
    // still upper-cases what is typed.
    void SetTextAsGiven(const QString& text);

    // The key handling of a key going down (`down`) or up, by virtual-key code, for keys
    // that come from elsewhere than the keyboard (the outside keypad). Types nothing.
    void HandleKey(int virtualKey, bool down);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Act(const uicore::KeyAction& action);

    uicore::CommandKeys m_Keys;
    Targets m_Targets;
    QValidator* m_Validator = nullptr;
};
