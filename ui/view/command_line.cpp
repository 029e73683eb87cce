// The command line's Qt key events mapped onto its key table.
#include "ui/view/command_line.h"

#include <QKeyEvent>
#include <QValidator>

#include <algorithm>

#include "data/texts/app_object.h"
#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "motion/run_control.h"
#include "motion/display/view_messages.h"

namespace {

constexpr int kCommandLineChars = 256;

// What is typed or pasted goes in upper case; text the program sets (a chosen file's
// path) stays as given, since an upper-cased path names a file that exists nowhere. The
// validator sees the whole text, so it upper-cases only what differs from the text it
// saw last.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const qsizetype shorter = std::min(input.size(), m_Seen.size());
        qsizetype head = 0;
        while (head < shorter && input[head] == m_Seen[head]) ++head;
        qsizetype tail = 0;
        while (tail < shorter - head && input[input.size() - 1 - tail] == m_Seen[m_Seen.size() - 1 - tail]) ++tail;
        const qsizetype length = input.size() - head - tail;
        if (length > 0) input.replace(head, length, input.mid(head, length).toUpper());
        m_Seen = input;
        return Acceptable;
    }
    void SetSeen(const QString& text) { m_Seen = text; }

private:
    mutable QString m_Seen;
};

// The facts the key table asks for, read when it asks.
class LiveFacts : public uicore::CommandKeyFacts {
public:
    explicit LiveFacts(const QLineEdit& edit) : m_Edit(edit) {}
    bool IsPaused() override { return ::IsPaused(); }
    bool CommandLineEmpty() override { return m_Edit.text().isEmpty(); }
    bool KeyboardPauseEnabled() override { return g_KeyboardPauseEnabled != 0; }
    int AnyKeyMode() override { return g_AnyKeyAction; }
    bool KeyboardJogOn() override { return g_KeyboardJog != 0; }
    // The toolkit does not tell the Scroll Lock state; the group of Scroll Lock off holds.
    bool MapJogKey(int key, int secondKey, int& axis, int& direction) override {
        return CMorvexApp::MapJogKey(key, secondKey, axis, direction, false);
    }

private:
    const QLineEdit& m_Edit;
};

int VirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return uicore::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return uicore::kKeyEnter;
    case Qt::Key_Shift: return uicore::kKeyShift;
    case Qt::Key_Control: return uicore::kKeyCtrl;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return uicore::kKeyEsc;
    case Qt::Key_Space: return uicore::kKeySpace;
    case Qt::Key_PageUp: return uicore::kKeyPageUp;
    case Qt::Key_PageDown: return uicore::kKeyPageDown;
    case Qt::Key_End: return uicore::kKeyEnd;
    case Qt::Key_Home: return uicore::kKeyHome;
    case Qt::Key_Left: return uicore::kKeyLeft;
    case Qt::Key_Up: return uicore::kKeyUp;
    case Qt::Key_Right: return uicore::kKeyRight;
    case Qt::Key_Down: return uicore::kKeyDown;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Insert: return 45;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return uicore::kKeyF1 + (qtKey - Qt::Key_F1);
    // Letters and digits share their codes; every other key keeps a code no named key
    // uses. Qt codes a punctuation key by its character, and '!' to '(' are the codes of
    // Page Up, Page Down, End, Home and the arrows: a '"' typed into a message would
    // otherwise jog Z.
    const bool letterOrDigit = (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z);
    return letterOrDigit ? qtKey : 0x100 + (qtKey & 0xFFFF);
}

// The key types into the edit: a printable character, Backspace, or an editing shortcut
// (copy, paste and the like) that the edit's own character handling would take.
bool TypesText(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) return true;
    for (QKeySequence::StandardKey edit : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                           QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(edit)) return true;
    }
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

CCmdEdit::CCmdEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName("CommandLine");
    setMaxLength(kCommandLineChars);
    m_Validator = new UpperCaseValidator(this);
    setValidator(m_Validator);
    setFrame(true);
}

void CCmdEdit::SetTextAsGiven(const QString& text) {
    static_cast<UpperCaseValidator*>(m_Validator)->SetSeen(text);
    setText(text);
}

void CCmdEdit::Act(const uicore::KeyAction& action) {
    using Kind = uicore::KeyAction::Kind;
    switch (action.kind) {
    case Kind::Command:
        if (m_Targets.command) m_Targets.command(action.command);
        break;
    case Kind::JogStart:
    case Kind::JogStop:
        if (m_Targets.view) {
            m_Targets.view(action.kind == Kind::JogStart ? view::UM_JOG_START : view::UM_JOG_STOP,
                           action.jogWParam);
        }
        break;
    case Kind::MacroKey:
        if (m_Targets.view) m_Targets.view(view::UM_MACRO_KEY, action.macroKey);
        break;
    case Kind::None:
        break;
    }
}

void CCmdEdit::HandleKey(int virtualKey, bool down) {
    LiveFacts facts(*this);
    Act(down ? m_Keys.KeyDown(virtualKey, false, facts) : m_Keys.KeyUp(virtualKey, facts));
}

// Tab belongs to the command line, not to the focus chain.
bool CCmdEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CCmdEdit::keyPressEvent(QKeyEvent* event) {
    LiveFacts facts(*this);
    const uicore::KeyAction action = m_Keys.KeyDown(VirtualKey(event->key()), event->isAutoRepeat(), facts);
    const bool moveCaret = action.editHandles;
    const bool typed = !moveCaret && TypesText(*event);
    Act(action);
    if (moveCaret || typed) {
        QLineEdit::keyPressEvent(event);
    } else {
        event->accept();
    }
}

void CCmdEdit::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    LiveFacts facts(*this);
    const uicore::KeyAction action = m_Keys.KeyUp(VirtualKey(event->key()), facts);
    Act(action);
    if (action.editHandles) {
        QLineEdit::keyReleaseEvent(event);
    } else {
        event->accept();
    }
}
