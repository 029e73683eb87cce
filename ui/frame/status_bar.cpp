// Status bar panes of the main window.
#include "ui/frame/status_bar.h"

#include <QLabel>
#include <QStatusBar>

#include "data/settings/settings.h"
#include "data/settings/settings_screen.h"
#include "data/state/run_state.h"
#include "ui/core/frame/frame_status.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/view/replay_screen.h"

namespace ui {
namespace {

// The replay's text of a pane, or the pane's first text while it has shown none.
QString ReplayText(const std::string& text, int pane) {
    return QString::fromUtf8(text.empty() ? uicore::StatusPanes()[pane].initialText : text.c_str());
}

}  // namespace

FrameStatusBar::FrameStatusBar(QStatusBar* bar) : m_Bar(bar) {
    bar->setObjectName("StatusBar");
    for (int pane = 0; pane < uicore::kStatusPaneCount; ++pane) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("Pane%1").arg(pane));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(label, pane == uicore::kStretchPane ? 1 : 0);
        m_Panes[pane] = label;
        SetPaneText(pane, QString::fromLatin1(uicore::StatusPanes()[pane].initialText));
    }
}

void FrameStatusBar::SetPaneText(int pane, const QString& text) {
    QLabel* label = m_Panes[pane];
    if (label->text() == text && pane != 0) return;
    label->setText(text);
    if (pane == uicore::kStretchPane) return;
    const int margins = 2 * label->frameWidth() + label->margin() * 2 + 4;
    int width = label->fontMetrics().horizontalAdvance(text) + margins;
    if (pane == 0) width = std::min(width, g_ScreenLayout.rects[3].right / 2);
    label->setFixedWidth(width);
}

// A job runs for the panes while a real run has a logged job (the job time log's clock).
// The job, line and progress panes show the work folder and nothing yet.
void FrameStatusBar::Refresh() {
    const bool running = g_PreviewMode.load() == 0 && uicore::g_InfoLog.JobActive();
    SetPaneText(0, QString::fromUtf8(uicore::JobPaneText(false, {}, g_WorkFolder).c_str()));
    SetPaneText(1, QString());
    const double elapsedS = static_cast<double>(uicore::g_InfoLog.Now() - uicore::g_InfoLog.GetJobStartTime());
    SetPaneText(2, running ? QString::fromLatin1(uicore::ElapsedText(elapsedS).c_str()) : QString());
    SetPaneText(3, QString());
    SetPaneText(5, QString::fromUtf8(g_ScreenCopies.toolTexts[0].c_str()));
    SetPaneText(6, QString::fromUtf8(g_ScreenCopies.toolTexts[1].c_str()));
    SetPaneText(7, ReplayText(g_ScreenCopies.motionCode, 7));
    SetPaneText(8, ReplayText(g_ScreenCopies.distanceMode, 8));
}

}  // namespace ui
