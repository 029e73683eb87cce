// The frame's share of the job file and option commands: the view handles them, the
// frame gives their menu states; File, Import; the Run button's swap while a job runs;
// About.
#include <QAction>
#include <QToolBar>

#include <optional>
#include <string>

#include "data/texts/texts.h"
#include "files/user_data/machine_state_lines.h"
#include "data/state/machine_busy.h"
#include "devices/keypad_terminal.h"
#include "motion/run_control.h"
#include "platform/operator_services.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/frame/option_commands.h"
#include "ui/core/viewer/path_view_commands.h"
#include "ui/dialogs/job_file_dialogs.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/menus.h"
#include "ui/frame/toolbars.h"
#include "ui/view/command_window.h"

namespace cmd = uicore::cmd;

void CMainFrame::RegisterFileCommands() {
    for (int id : {cmd::kOpen, cmd::kEdit, cmd::kHistory, cmd::kList, cmd::kCreateHomeFile}) {
        m_Commands.Register(id, [this, id] { m_View->SendCommand(id); }, [id] { return uicore::FileCommandState(id); });
    }
    for (int id : {cmd::kKeyboard, cmd::kSoftLimits, cmd::kAutoRepeat, cmd::kAutoRun, cmd::kDrawGcode,
                   cmd::kAutoPreview, cmd::kInches, cmd::kCentimeters, cmd::kMillimeters}) {
        m_Commands.Register(id, [this, id] { m_View->SendCommand(id); }, [id] { return uicore::OptionCommandState(id); });
    }
    m_Commands.Register(cmd::kView, [this] { m_View->SendCommand(cmd::kView); }, [] { return uicore::ViewCommandState(); });
    m_Commands.Register(cmd::kSimulate, [this] { m_View->SendCommand(cmd::kSimulate); },
                        [this] { return uicore::SimulateCommandState(m_View->CommandWindow().GetCommandText()); });
    for (int id : {cmd::kRefreshView, cmd::kClearScreen}) {
        m_Commands.Register(id, [this, id] { m_View->SendCommand(id); });
    }
    // The job command button's keypad command: the terminal's job list filled anew.
    m_Commands.Register(cmd::kKeypadJobList, [] { OnKeypadJobCommand(); });
    for (bool hpgl : {false, true}) {
        m_Commands.Register(hpgl ? cmd::kImportHpgl : cmd::kImportDxf, [this, hpgl] { OnImport(hpgl); },
                            [] { return uicore::CommandState{.enabled = !IsMachineBusy()}; });
    }
    // The Run button's command while a job runs: it has nothing to do.
    m_Commands.Register(cmd::kRunBusy, {});
    m_Commands.Register(cmd::kAbout, [this] { OnAbout(); });
}

// The first button of each main bar carries Run while the machine is idle or paused and
// the inert 32771 while a job runs.
void CMainFrame::UpdateRunButton() {
    const int command = uicore::RunButtonCommand(IsMachineBusy(), IsPaused());
    for (int size = 0; size < 2; ++size) {
        const QList<QAction*> actions = m_Toolbars->Main(size)->actions();
        if (!actions.isEmpty() && ui::ActionCommand(actions.front()) != command) actions.front()->setData(command);
    }
}

// File, Import: the drawing, then the job file to write, then the import dialog.
void CMainFrame::OnImport(bool hpgl) {
    if (IsMachineBusy()) return;
    const std::optional<std::string> drawing = ui::AskOpenDrawing(this, hpgl);
    if (!drawing) return;
    const std::optional<std::string> job = ui::AskSaveImportedJob(this, *drawing);
    if (!job) return;
    m_View->ImportDrawing(hpgl, *drawing, *job);
}

void CMainFrame::OnAbout() {
    const std::string text = windowTitle().toStdString() + "\n" + app::kMachineStateVersion;
    platform::GetOperatorPrompt().MessageBox(text, TranslateText("About"),
                                             {platform::BoxButtons::Ok, platform::BoxIcon::Information});
}
