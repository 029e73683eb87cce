// The command window: the command line on top and the message list below it, laid out
// in the view's command rectangle. Not a window itself: both controls are children of
// the view.
#pragma once

#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/view/command_line.h"
#include "ui/view/message_list_widget.h"

class QWidget;

class CCmdDisplay {
public:
    CCmdDisplay();
    ~CCmdDisplay();
    CCmdDisplay(const CCmdDisplay&) = delete;
    CCmdDisplay& operator=(const CCmdDisplay&) = delete;

    // Children of `view`; the view's focus goes to the command line.
    void CreateCommandEdit(QWidget* view);
    void CreateMessageList(QWidget* view);
    // Keeps the count (0 to 24) and lays the controls out.
    void SetVisibleLineCount(int lines);
    // Places both controls in the layout's command rectangle (once both exist).
    void LayoutCommandWindow();

    // Where the command line's commands and view messages go (handled synchronously).
    void SetTargets(CCmdEdit::Targets targets);

    std::string GetCommandText() const;
    // Replaces the text, selects all of it and shows the caret's end.
    void SetCommandText(const std::string& text);
    void ClearCommandLine();
    // Appends `text` (a typed sign) to the command line, the caret at its end.
    void AppendCommandText(const std::string& text);
    void FocusCommandLine();
    // Read-only while a job runs (true), editable again after (false); nothing when the
    // layout's command option exempts the command line.
    void LockCommandLine(bool lock);
    void SetCommandOption(int option) { m_CommandOption = option; }
    // A key report of the outside keypad: state 1 released, -1 pressed.
    void ForwardKeypadKey(int state, char character);

    void ClearMessageList();
    void AddMessageLine(const CCmdDisplayMsg& message);
    // Moves every queued operator message into the list, in arrival order.
    void DrainMessageQueue();

    CCmdEdit* Edit() const { return m_Edit; }
    MessageListWidget* List() const { return m_List; }
    int VisibleLineCount() const { return m_VisibleLines; }

private:
    CCmdEdit* m_Edit = nullptr;
    MessageListWidget* m_List = nullptr;
    QFont m_EditFont;
    QFont m_ListFont;
    QRect m_OuterRect;
    QRect m_EditRect;
    QRect m_ListRect;
    QWidget* m_View = nullptr;
    CCmdEdit::Targets m_Targets;
    int m_VisibleLines = 0;
    int m_CommandOption = 0;
};
