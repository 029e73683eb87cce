// The main window's menu bar and accelerators, built from the command tables. Every
// action carries its command id; what it runs and whether it is enabled come from the
// frame's command table.
#pragma once

#include <QKeyCombination>
#include <QList>

#include <functional>

#include "ui/core/frame/frame_commands.h"
#include "ui/core/frame/frame_menus.h"

class QAction;
class QMenuBar;
class QWidget;

namespace ui {

using RunCommandFunction = std::function<void(int)>;

// The command id an action carries, 0 for none.
int ActionCommand(const QAction* action);

// Fills the menu bar with menu 107, its texts translated by the menu text table. Before
// a popup opens, its items take the states the command table gives.
void BuildMenuBar(QMenuBar* bar, const uicore::FrameCommands& commands, const RunCommandFunction& run);
// Every action of the menu bar with a command id, depth first.
QList<QAction*> MenuCommandActions(QMenuBar* bar);
// Removes the item of a command (with it, its action); nothing when it is not there.
void RemoveMenuCommand(QMenuBar* bar, int id);

// Gives each action the enabled and checked state of its command.
void UpdateCommandActions(const QList<QAction*>& actions, const uicore::FrameCommands& commands);

// The keys of an accelerator.
QKeyCombination AcceleratorKeys(const uicore::Accelerator& accelerator);
// Accelerator table 107 on the window: each key runs its command from anywhere in it,
// also while a text field has the focus.
void InstallAccelerators(QWidget* window, const RunCommandFunction& run);

}  // namespace ui
