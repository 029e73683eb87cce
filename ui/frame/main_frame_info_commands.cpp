// The frame's commands that show settings, I/O and running times: the Properties sheet
// (Resolution, Acceleration, Limits), the Simulation sheet, the input and output
// monitors and the Log Time Totals box.
#include "data/settings/settings_folders.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/jobs/time_totals.h"
#include "ui/dialogs/property_sheets.h"
#include "ui/windows/io_monitor_window.h"
#include "ui/frame/main_frame.h"

namespace cmd = uicore::cmd;

namespace {

bool TotalsAllowed() { return g_LogEnabled != 0 && !IsMachineBusy(); }

void ShowTimeTotals() {
    int active = 0;
    int running = 0;
    int cutting = 0;
    // A return of 0 ends the command silently; the box appears only when the log delivered its
    // totals.
    if (uicore::g_InfoLog.ReadTimeTotals(active, running, cutting) == 0) return;
    platform::GetOperatorPrompt().MessageBox(uicore::TimeTotalsText(active, running, cutting),
                                             TranslateText("Log Time Totals"), platform::BoxStyle{});
}

}  // namespace

void CMainFrame::RegisterInfoCommands() {
    // The position in this array is the page number handed to the sheet, so the order matters:
    // kLimits, at index 2, opens the sheet with page 2.
    const int pages[3] = {cmd::kResolution, cmd::kAcceleration, cmd::kLimits};
    for (int page = 0; page < 3; ++page) {
        // The page is captured by value, because the loop variable no longer exists when the
        // command runs.
        m_Commands.Register(pages[page], [this, page] {
            CViewPropSheet sheet(this, page);
            sheet.exec();
        });
    }
    m_Commands.Register(view::kCommandSimulationResult, [this] {
        CViewSimSheet sheet(this);
        sheet.exec();
    });
    m_Commands.Register(cmd::kInputs, [this] { ShowInputMonitor(this); });
    m_Commands.Register(cmd::kOutputs, [this] { ShowOutputMonitor(this); });
    // Of the commands registered here only this one has a state function: it is disabled while the
    // log is off or the machine is busy. The sheets and monitors above are not held back by a
    // running job.
    m_Commands.Register(cmd::kLogTimeTotals, [] { ShowTimeTotals(); }, [] {
        return uicore::CommandState{.enabled = TotalsAllowed()};
    });
}
