// The main window's four toolbars: main and manual digitizing, each in a small (20 x 19)
// and a large (60 x 60) form; which of them shows follows the toolbar state.
#pragma once

#include <QList>

#include "ui/core/frame/frame_toolbars.h"
#include "ui/frame/menus.h"

class QAction;
class QMainWindow;
class QToolBar;

namespace ui {

class FrameToolbars {
public:
    // Creates the bars hidden in the window's top dock area, with their buttons and
    // tooltips; the large main bar leaves out the view button without a viewer and the
    // soft-limits button when soft limits are off.
    FrameToolbars(QMainWindow* window, const RunCommandFunction& run);

    // Shows and hides the bars as the state says.
    void Apply(const uicore::ToolbarState& state);

    QToolBar* Main(int size) const { return m_Main[size != 0 ? 1 : 0]; }
    QToolBar* Digitize(int size) const { return m_Digitize[size != 0 ? 1 : 0]; }
    // Every button action of the four bars.
    QList<QAction*> Actions() const;

private:
    QToolBar* m_Main[2] = {};
    QToolBar* m_Digitize[2] = {};
};

// A toolbar button's tooltip: the toolbar text of its command, at most 79 characters;
// empty for a command without one.
QString ToolbarTooltip(int commandId);

}  // namespace ui
