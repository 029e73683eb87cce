// The main window's toolbars.
#include "ui/frame/toolbars.h"

#include <QAction>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>

#include "data/texts/app_object.h"
#include "data/settings/settings_limits.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/panels/screen_layout.h"

namespace ui {
namespace {

namespace cmd = uicore::cmd;

// Builds the bars from the lists of command ids and sends each click on to the one run function.
// Every button action carries its command id as data, and clicks, removal and listing all read the
// command back from the action, so nothing depends on a button's position. The constructor makes
// the bars hidden, and Apply then decides which are seen. A main or digitizing command has a
// separate action in the small and in the large bar.
constexpr QSize kSmallButton(20, 19);
constexpr QSize kLargeButton(60, 60);

// The command's name, kept as the action's text for menus and accessibility; the button
// itself shows only its picture.
const char* ButtonCaption(int id) {
    switch (id) {
        case cmd::kRun: return "Run";
        case cmd::kRestart: return "Restart";
        case cmd::kSingleStep: return "Step";
        case cmd::kStop: return "Stop";
        case cmd::kPause: return "Pause";
        case cmd::kOpen: return "Open";
        case cmd::kHistory: return "History";
        case cmd::kEdit: return "Edit";
        case cmd::kSimulate: return "Sim";
        case cmd::kView: return "View";
        case cmd::kSoftLimits: return "Limits";
        case cmd::kDigitizeStart: return "Start";
        case cmd::kDigitizeRapid: return "Rapid";
        case cmd::kDigitizeFeed: return "Feed";
        case cmd::kDigitizeArc: return "Arc";
        case cmd::kDigitizeClose: return "Close";
        case cmd::kDigitizeUndo: return "Undo";
        case cmd::kDigitizeSave: return "Save";
        // A command without a case gets no caption, yet ButtonPicture still gives it the help
        // picture, so its button stays visible in the bar.
        default: return "";
    }
}

// The toolkit's own pictures, which it carries whatever the desktop's icon theme.
QStyle::StandardPixmap ButtonPicture(int id) {
    switch (id) {
        case cmd::kRun: return QStyle::SP_MediaPlay;
        case cmd::kRestart: return QStyle::SP_MediaSkipBackward;
        case cmd::kSingleStep: return QStyle::SP_MediaSeekForward;
        case cmd::kStop: return QStyle::SP_MediaStop;
        case cmd::kPause: return QStyle::SP_MediaPause;
        case cmd::kOpen: return QStyle::SP_DialogOpenButton;
        case cmd::kHistory: return QStyle::SP_FileDialogDetailedView;
        case cmd::kEdit: return QStyle::SP_FileIcon;
        case cmd::kSimulate: return QStyle::SP_ComputerIcon;
        case cmd::kView: return QStyle::SP_DesktopIcon;
        case cmd::kSoftLimits: return QStyle::SP_MessageBoxWarning;
        case cmd::kDigitizeStart: return QStyle::SP_DialogYesButton;
        // The same picture as kSingleStep; the caption and the tooltip tell the two apart.
        case cmd::kDigitizeRapid: return QStyle::SP_MediaSeekForward;
        case cmd::kDigitizeFeed: return QStyle::SP_ArrowRight;
        case cmd::kDigitizeArc: return QStyle::SP_BrowserReload;
        case cmd::kDigitizeClose: return QStyle::SP_DialogCloseButton;
        case cmd::kDigitizeUndo: return QStyle::SP_ArrowBack;
        case cmd::kDigitizeSave: return QStyle::SP_DialogSaveButton;
        default: return QStyle::SP_TitleBarContextHelpButton;
    }
}

QIcon ButtonIcon(const QWidget* owner, int id) { return owner->style()->standardIcon(ButtonPicture(id)); }

// The bar belongs to the window. The click handler keeps its own copy of `run`, so the caller's
// function need not outlive this call, and the connection ends with the bar.
QToolBar* MakeBar(QMainWindow* window, const char* name, QSize buttonSize, const std::vector<int>& buttons,
                  Qt::ToolBarAreas areas, const RunCommandFunction& run) {
    auto* bar = new QToolBar(window);
    // The toolkit identifies a toolbar by this name when a window layout is saved or restored, so
    // each bar needs its own.
    bar->setObjectName(name);
    bar->setIconSize(buttonSize);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setAllowedAreas(areas);
    bar->setMovable(true);
    for (int id : buttons) {
        // A separator gets no command data and no click handler.
        if (id == cmd::kSeparator) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(ButtonIcon(bar, id), QString::fromLatin1(ButtonCaption(id)));
        action->setData(id);
        action->setToolTip(ToolbarTooltip(id));
        // The command is read at the click: the Run button changes its command while a
        // job runs.
        QObject::connect(action, &QAction::triggered, bar, [run, action] { run(ActionCommand(action)); });
    }
    // The digitizing bars start at the top too, though their allowed areas let the operator drag
    // them to any side.
    window->addToolBar(Qt::TopToolBarArea, bar);
    bar->hide();
    return bar;
}

void RemoveButton(QToolBar* bar, int id) {
    // actions() returns a list of its own, so removing from the bar does not disturb the loop. The
    // removed action is only detached: it remains the bar's child but no longer turns up in
    // Actions().
    for (QAction* action : bar->actions()) {
        if (ActionCommand(action) == id) bar->removeAction(action);
    }
}

}  // namespace

QString ToolbarTooltip(int commandId) {
    const int slot = uicore::TooltipSlot(commandId);
    const char* text = slot >= 0 ? GetApp().GetToolbarText(slot) : nullptr;
    if (text == nullptr) return {};
    // The cut comes after the UTF-8 decoding, so it counts characters of the QString rather than
    // bytes and cannot split a multi-byte sequence.
    return QString::fromUtf8(text).left(uicore::kTooltipChars);
}

FrameToolbars::FrameToolbars(QMainWindow* window, const RunCommandFunction& run) {
    m_Main[0] = MakeBar(window, "MainToolbarSmall", kSmallButton, uicore::MainToolbarButtons(),
                        Qt::TopToolBarArea, run);
    m_Main[1] = MakeBar(window, "MainToolbarLarge", kLargeButton, uicore::MainToolbarButtons(),
                        Qt::TopToolBarArea, run);
    // Both settings are read only here, so a later change does not bring a button back or take it
    // away.
    if (!g_ScreenLayoutExtras.paneEnabled) RemoveButton(m_Main[1], cmd::kView);
    if (g_SoftLimitScreenMode == 0) RemoveButton(m_Main[1], cmd::kSoftLimits);
    m_Digitize[0] = MakeBar(window, "DigitizeToolbarSmall", kSmallButton, uicore::DigitizeToolbarButtons(),
                            Qt::AllToolBarAreas, run);
    m_Digitize[1] = MakeBar(window, "DigitizeToolbarLarge", kLargeButton, uicore::DigitizeToolbarButtons(),
                            Qt::AllToolBarAreas, run);
}

void FrameToolbars::Apply(const uicore::ToolbarState& state) {
    // Index 0 is the small form and 1 the large one, in the state's arrays as in the members.
    for (int size = 0; size < 2; ++size) {
        m_Main[size]->setVisible(state.mainVisible[size]);
        m_Digitize[size]->setVisible(state.digitizeVisible[size]);
    }
}

QList<QAction*> FrameToolbars::Actions() const {
    QList<QAction*> actions;
    // A command present in both sizes appears once for each bar, so a caller that enables or
    // checks a command has to treat every match. Buttons removed in the constructor are absent,
    // and actions whose command is 0 are skipped.
    for (QToolBar* bar : {m_Main[0], m_Main[1], m_Digitize[0], m_Digitize[1]}) {
        for (QAction* action : bar->actions()) {
            if (ActionCommand(action) != 0) actions.append(action);
        }
    }
    return actions;
}

}  // namespace ui
