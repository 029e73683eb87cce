// The main window's status bar: nine panes, each as wide as its text; pane 4 takes the
// room the others leave and pane 0 is at most half the main window rectangle wide.
#pragma once

#include <QString>

#include <array>

#include "ui/core/frame/frame_menus.h"

class QLabel;
class QStatusBar;

namespace ui {

class FrameStatusBar {
public:
    explicit FrameStatusBar(QStatusBar* bar);

    // The idle-time refresh: the job pane and the panes the display replay sets.
    void Refresh();
    void SetPaneText(int pane, const QString& text);
    QLabel* Pane(int pane) const { return m_Panes[pane]; }

private:
    QStatusBar* m_Bar;
    std::array<QLabel*, uicore::kStatusPaneCount> m_Panes{};
};

}  // namespace ui
