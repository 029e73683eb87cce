// The command window's controls, layout, command-line access and message drain.
#include "ui/view/command_window.h"

#include <QFontMetrics>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "data/settings/settings_screen.h"
#include "ui/core/frame/command_keys.h"

namespace {

// Builds the command line and the message list as children of the view, places them in one layout
// rectangle and passes text, keypad keys and message lines to them. The two Create calls may come
// in either order, since the layout waits until both controls exist. Message lines live in the
// global g_MessageLines, so a list created late is filled from those already stored.
constexpr int kFontPoints = 10;
constexpr int kMaxVisibleLines = 24;
constexpr int kCommandRect = 1;  // the layout's Command rectangle
constexpr int kInsetPx = 2;
constexpr int kEditPaddingPx = 10;
constexpr int kListGapPx = 5;

}  // namespace

CCmdDisplay::CCmdDisplay() : m_EditFont("Arial", kFontPoints), m_ListFont("Arial", kFontPoints) {}

// The controls are children of the view, which may already have deleted them.
CCmdDisplay::~CCmdDisplay() = default;

void CCmdDisplay::CreateCommandEdit(QWidget* view) {
    m_View = view;
    m_Edit = new CCmdEdit(view);
    m_Edit->setFont(m_EditFont);
    // Hands over targets that were set before the edit existed; SetTargets covers the opposite
    // order.
    m_Edit->SetTargets(m_Targets);
    m_Edit->show();
    // Focus given to the view lands in the edit, so its keys work without a click on it.
    view->setFocusProxy(m_Edit);
}

void CCmdDisplay::CreateMessageList(QWidget* view) {
    m_View = view;
    m_List = new MessageListWidget(view);
    m_List->setFont(m_ListFont);
    for (int i = 0; i < g_MessageLines.Count(); ++i) m_List->AppendLine(i, g_MessageLines.Text(i), g_MessageLines.Colour(i));
    m_List->ShowNewestLine();
    m_List->show();
}

void CCmdDisplay::SetTargets(CCmdEdit::Targets targets) {
    m_Targets = std::move(targets);
    if (m_Edit != nullptr) m_Edit->SetTargets(m_Targets);
}

void CCmdDisplay::SetVisibleLineCount(int lines) {
    // Counts outside the range are pulled in: 30 becomes 24 and -2 becomes 0.
    m_VisibleLines = std::clamp(lines, 0, kMaxVisibleLines);
    LayoutCommandWindow();
}

void CCmdDisplay::LayoutCommandWindow() {
    if (m_Edit == nullptr || m_List == nullptr) return;
    const ScreenRect& command = g_ScreenLayout.rects[kCommandRect];
    // The layout's right and bottom lie one past the last pixel, while a QRect built from two
    // points includes both. Left 100 and right 500 give pixels 100 to 499, a width of 400.
    m_OuterRect = QRect(QPoint(command.left, command.top), QPoint(command.right - 1, command.bottom - 1));
    const QRect r = m_OuterRect.adjusted(kInsetPx, kInsetPx, -kInsetPx, -kInsetPx);
    const QFontMetrics metrics(m_EditFont);
    const int lineHeight = metrics.height() + metrics.leading();
    m_EditRect = QRect(r.left(), r.top(), r.width(), lineHeight + kEditPaddingPx);
    // bottom() is the edit's last pixel row: if that is 35, the list starts at 41 and rows 36 to
    // 40 stay free.
    m_ListRect = QRect(QPoint(r.left(), m_EditRect.bottom() + 1 + kListGapPx), r.bottomRight());
    m_Edit->setGeometry(m_EditRect);
    m_List->setGeometry(m_ListRect);
    if (m_View != nullptr) m_View->update();
}

std::string CCmdDisplay::GetCommandText() const {
    return m_Edit != nullptr ? m_Edit->text().toStdString() : std::string();
}

void CCmdDisplay::SetCommandText(const std::string& text) {
    if (m_Edit == nullptr) return;
    m_Edit->SetTextAsGiven(QString::fromStdString(text));
    // With all of it selected, the next typed character replaces the text.
    m_Edit->selectAll();
}

void CCmdDisplay::ClearCommandLine() {
    if (m_Edit != nullptr) m_Edit->clear();
}

void CCmdDisplay::AppendCommandText(const std::string& text) {
    if (m_Edit == nullptr) return;
    m_Edit->SetTextAsGiven(m_Edit->text() + QString::fromStdString(text));
    // Moves the caret to the end without selecting, so typing continues the line.
    m_Edit->end(false);
}

void CCmdDisplay::FocusCommandLine() {
    if (m_Edit == nullptr) return;
    m_Edit->setFocus(Qt::OtherFocusReason);
    m_Edit->end(false);
}

void CCmdDisplay::LockCommandLine(bool lock) {
    // With a nonzero m_CommandOption both locking and unlocking are ignored.
    if (m_CommandOption != 0 || m_Edit == nullptr) return;
    m_Edit->setReadOnly(lock);
}

void CCmdDisplay::ForwardKeypadKey(int state, char character) {
    // A character that stands for a command goes to the command target and not to the edit's key
    // handling, so it works before the edit exists.
    if (const int command = uicore::KeypadCommand(character); command != 0) {
        if (m_Targets.command) m_Targets.command(command);
        return;
    }
    if (m_Edit == nullptr) return;
    // Without the unsigned step, a character above 127 would turn negative where char is signed:
    // 0xE9 gives 233, not -23.
    const int key = static_cast<unsigned char>(character);
    if (state == uicore::kKeypadReleased) {
        m_Edit->HandleKey(key, false);
    } else if (state == uicore::kKeypadPressed) {
        m_Edit->HandleKey(key, true);
    }
}

void CCmdDisplay::ClearMessageList() { g_MessageLines.Clear(m_List); }

void CCmdDisplay::AddMessageLine(const CCmdDisplayMsg& message) { g_MessageLines.Add(message, m_List); }

// The leading :: reaches the free function; the plain name would find this method, which takes no
// list.
void CCmdDisplay::DrainMessageQueue() { ::DrainMessageQueue(m_List); }
