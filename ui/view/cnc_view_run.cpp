// The view's Run, Stop and Pause/Resume commands and its handling of a job's end, over
// the toolkit-free run control; this file only lends it the view's command line, jogs
// and main window.
#include <QMetaObject>

#include "motion/display/display_records.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_view.h"
#include "ui/view/cnc_view_run.h"
#include "ui/core/jobs/document_submit.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/job_end_handler.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/view/replay_screen.h"
#include "ui/core/jobs/run_control_commands.h"
#include "ui/dialogs/digitize/frame_scan_dialog.h"
#include "ui/dialogs/import_dialog.h"

namespace {

// The mode indicator code of inverse-time feed; flag 0 switches it off.
constexpr std::uint8_t kInverseTimeCode = ']';

// Lends the run control in uicore the view's command line, jogs, panels and dialogs. The run,
// pause, import and job-end methods below each build one on the stack for a single uicore call, so
// it keeps nothing but the view reference, and the callee must not hold on to it after returning.
class ViewRunScreen : public uicore::RunControlScreen {
public:
    explicit ViewRunScreen(CncView& view) : m_View(view) {}

    // A waiting direct text wins and leaves the command line as typed. Otherwise the edit's text
    // is copied before it is cleared, so the same line is not taken twice.
    std::string TakeRunText() override {
        if (std::optional<std::string> direct = uicore::TakeDirectText()) return *direct;
        std::string text = m_View.CommandWindow().GetCommandText();
        m_View.CommandWindow().ClearCommandLine();
        return text;
    }
    void SetCommandText(const std::string& text) override { m_View.CommandWindow().SetCommandText(text); }
    // Calls the view's message handler directly instead of posting, with kJogAllAxes for both
    // parts of the word, so no single axis has to be named.
    void StopAllJogs() override {
        m_View.HandlePostedMessage(view::UM_JOG_STOP, uicore::JogWord(uicore::kJogAllAxes, uicore::kJogAllAxes), 0);
    }
    // The uicore:: is needed: the plain name would find this method again and recurse without end.
    bool AnyJogAxisHeld() const override { return uicore::AnyJogAxisHeld(); }
    void RestartContinuousJog() override { m_View.RestartContinuousJog(); }
    // Queued: the close waits for threads, which must not happen inside this handler.
    void CloseMainWindow() override {
        QMetaObject::invokeMethod(m_View.window(), &QWidget::close, Qt::QueuedConnection);
    }
    void PostMainCommand(int commandId) override { platform::GetViewPost().PostCommand(commandId); }
    void ResetCalibrateButton() override { CFrameScan::ResetCalibrateButton(); }
    void InverseTimeIndicatorOff() override {
        // The timer has no panels until SetReplayPanels gives it some; without them there is no
        // indicator to switch off.
        if (ReplayPanels* panels = m_View.Timer().Panels()) {
            // Filled by hand rather than decoded from the display queue. The flag is not set here,
            // so switching off relies on the record's initial value for it being 0.
            DecodedDisplayRecord indicator;
            indicator.opcode = static_cast<std::uint8_t>(DisplayOpcode::Indicator);
            indicator.known = true;
            indicator.code = kInverseTimeCode;
            panels->SetModeIndicator(indicator);
        }
    }
    void RedrawAxisLetters() override {
        if (ReplayPanels* panels = m_View.Timer().Panels()) panels->RedrawAxisLetters();
    }
    // Either dialog runs modally over the main window, and its exec() code goes back to the import
    // logic without being interpreted here.
    int RunImportDialog(bool hpgl, const std::string& drawing, const std::string& job) override {
        if (hpgl) {
            CHpglImportDlg dialog(drawing, job, m_View.window());
            return dialog.exec();
        }
        CDxfImportDlg dialog(drawing, job, m_View.window());
        return dialog.exec();
    }

private:
    CncView& m_View;
};

}  // namespace

void CncView::RunCommand() {
    ViewRunScreen screen(*this);
    uicore::RunCommand(screen);
}

// Needs no ViewRunScreen, since the stop takes nothing from the view.
void CncView::StopJob() { uicore::StopJob(); }

void CncView::PauseResumeJob() {
    ViewRunScreen screen(*this);
    uicore::PauseResumeJob(screen);
}

// The order of the arguments changes on the way: hpgl comes first here but last in
// ImportDrawingAs.
void CncView::ImportDrawing(bool hpgl, const std::string& drawing, const std::string& job) {
    ViewRunScreen screen(*this);
    uicore::ImportDrawingAs(screen, drawing, job, hpgl);
}

void CncView::OnJobEnded(intptr_t wParam, intptr_t lParam) {
    ViewRunScreen screen(*this);
    uicore::OnJobEnded(screen, wParam, lParam);
}

bool HandleRunMessage(CncView& target, uint32_t message, intptr_t wParam, intptr_t lParam) {
    // Checked ahead of the command test because the job's end is a message of its own, whose
    // wParam is not a command id.
    if (message == view::UM_JOB_ENDED) {
        target.OnJobEnded(wParam, lParam);
        return true;
    }
    // Past this test wParam is a command id; in another message the same number could match a case
    // below by chance.
    if (message != platform::kCommandMessage) return false;
    switch (wParam) {
        case uicore::cmd::kRun:
            target.RunCommand();
            return true;
        case uicore::cmd::kStop:
            target.StopJob();
            return true;
        case uicore::cmd::kPause:
            target.PauseResumeJob();
            return true;
        case uicore::cmd::kSingleStep:
            // Single step is switched in uicore alone, so this case leaves the view untouched.
            uicore::ToggleSingleStep();
            return true;
        default:
            return false;
    }
}
