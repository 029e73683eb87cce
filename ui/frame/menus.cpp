// Menu bar and accelerators of the main window.
#include "ui/frame/menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "data/texts/app_object.h"

namespace ui {
namespace {

// A menu text through the menu text table: the translation of the first entry whose
// source begins the text, else the text itself.
QString MenuText(const std::string& text) {
    // LookupMenuText gives null when no entry matches; the text then appears as it was written.
    const char* translated = GetApp().LookupMenuText(text.c_str());
    return QString::fromUtf8(translated != nullptr ? translated : text.c_str());
}

// Builds one menu level and calls itself for each popup, so every submenu has its own aboutToShow
// connection and refreshes its own items when it opens. The triggered handlers hold a copy of run,
// but the refresh holds commands by reference, so the command table must outlive the menus.
void AddEntries(QMenu* menu, const std::vector<uicore::MenuEntry>& entries,
                const uicore::FrameCommands& commands, const RunCommandFunction& run) {
    for (const uicore::MenuEntry& entry : entries) {
        switch (entry.kind) {
            case uicore::MenuEntry::Kind::Separator: menu->addSeparator(); break;
            case uicore::MenuEntry::Kind::Popup:
                AddEntries(menu->addMenu(MenuText(entry.text)), entry.children, commands, run);
                break;
            case uicore::MenuEntry::Kind::Item: {
                QAction* action = menu->addAction(MenuText(entry.text));
                const int id = entry.id;
                // ActionCommand reads this id back. Separators and popup actions get none, count
                // as 0, and are passed over when states are updated or actions collected.
                action->setData(id);
                QObject::connect(action, &QAction::triggered, menu, [run, id] { run(id); });
                break;
            }
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &commands] {
        UpdateCommandActions(menu->actions(), commands);
    });
}

// Goes into a submenu before looking at the action that opens it, and appends to found, so one
// list gathers all levels in menu order.
void CollectActions(const QList<QAction*>& actions, QList<QAction*>& found) {
    for (QAction* action : actions) {
        if (action->menu() != nullptr) CollectActions(action->menu()->actions(), found);
        if (ActionCommand(action) != 0) found.append(action);
    }
}

// Accelerators come before a text field's own use of a key (Ctrl+C, Delete, Insert), as
// the window's accelerator table does: a key the table holds is never claimed by the
// focus widget's shortcut override.
class AcceleratorPriority : public QObject {
public:
    AcceleratorPriority(QWidget* window) : QObject(window), m_Window(window) {
        for (const uicore::Accelerator& accelerator : uicore::AcceleratorTable()) {
            m_Keys.append(AcceleratorKeys(accelerator));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Sits on the whole application, so it sees events for every window; a dialog is its own
        // window and keeps its own use of these keys.
        if (widget == nullptr || widget->window() != m_Window) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // True stops the event before the focus widget can accept it, which leaves the key to the
        // QShortcut. Both sides take their keys from AcceleratorKeys, so they match exactly,
        // modifiers included.
        return m_Keys.contains(key->keyCombination());
    }

private:
    QWidget* m_Window;
    QList<QKeyCombination> m_Keys;
};

}  // namespace

int ActionCommand(const QAction* action) { return action->data().isValid() ? action->data().toInt() : 0; }

void BuildMenuBar(QMenuBar* bar, const uicore::FrameCommands& commands, const RunCommandFunction& run) {
    for (const uicore::MenuEntry& popup : uicore::MainMenu()) {
        AddEntries(bar->addMenu(MenuText(popup.text)), popup.children, commands, run);
    }
}

QList<QAction*> MenuCommandActions(QMenuBar* bar) {
    QList<QAction*> found;
    CollectActions(bar->actions(), found);
    return found;
}

void RemoveMenuCommand(QMenuBar* bar, int id) {
    // The list is built before the loop, so deleting an action, which also takes it out of its
    // menu, does not disturb the iteration. All items with this id go, not just the first.
    for (QAction* action : MenuCommandActions(bar)) {
        if (ActionCommand(action) == id) delete action;
    }
}

void UpdateCommandActions(const QList<QAction*>& actions, const uicore::FrameCommands& commands) {
    for (QAction* action : actions) {
        const int id = ActionCommand(action);
        if (id == 0) continue;
        const uicore::CommandState state = commands.State(id);
        action->setEnabled(state.enabled);
        // Checkable is set before checked because a check mark belongs only to a checkable action.
        // Neither call emits triggered, so a refresh never runs a command.
        action->setCheckable(state.checkable);
        if (state.checkable) action->setChecked(state.checked);
    }
}

QKeyCombination AcceleratorKeys(const uicore::Accelerator& a) {
    using K = uicore::AccelKey;
    const int index = static_cast<int>(a.key);
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    if (a.key >= K::F1 && a.key <= K::F10) {
        // Relies on F1 being the enum's value 0 and F1 to F10 following in order: index 4 gives
        // Qt::Key_F5.
        key = static_cast<Qt::Key>(Qt::Key_F1 + index);
    } else if (a.key >= K::A && a.key <= K::W) {
        // The letters have gaps (no B, I, M, N, Q or T), so the enum position is looked up here
        // and the string must keep the enum's order. K::A + 1 finds 'C', which is Qt::Key_A + 2,
        // Qt::Key_C.
        static constexpr char kLetters[] = "ACDEFGHJKLOPRSUVW";
        key = static_cast<Qt::Key>(Qt::Key_A + (kLetters[index - static_cast<int>(K::A)] - 'A'));
    } else if (a.key == K::Delete) {
        key = Qt::Key_Delete;
    } else if (a.key == K::Insert) {
        key = Qt::Key_Insert;
    } else {
        // Every key not handled above ends here, and all but PadMinus become plus. The keypad
        // modifier keeps them apart from the main keyboard's plus and minus.
        key = a.key == K::PadMinus ? Qt::Key_Minus : Qt::Key_Plus;
        modifiers |= Qt::KeypadModifier;
    }
    if (a.ctrl) modifiers |= Qt::ControlModifier;
    if (a.shift) modifiers |= Qt::ShiftModifier;
    return QKeyCombination(modifiers, key);
}

void InstallAccelerators(QWidget* window, const RunCommandFunction& run) {
    for (const uicore::Accelerator& accelerator : uicore::AcceleratorTable()) {
        auto* shortcut = new QShortcut(QKeySequence(AcceleratorKeys(accelerator)), window);
        shortcut->setContext(Qt::WindowShortcut);
        const int id = accelerator.id;
        QObject::connect(shortcut, &QShortcut::activated, window, [run, id] { run(id); });
        // Qt emits this signal instead of activated when another shortcut in the window has the
        // same key; without it such a key would do nothing.
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, window, [run, id] { run(id); });
    }
    // The window owns the filter, so both go together, and Qt drops a destroyed filter by itself.
    qApp->installEventFilter(new AcceleratorPriority(window));
}

}  // namespace ui
