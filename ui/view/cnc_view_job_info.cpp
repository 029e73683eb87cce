// The view's maintenance and simulation result commands.
#include "ui/view/cnc_view_job_info.h"

#include <string>

#include "data/state/machine_busy.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/time_totals.h"

bool HandleJobInfoMessage(CncView& target, std::uint32_t message, intptr_t wParam) {
    if (message != platform::kCommandMessage) return false;
    const int id = static_cast<int>(wParam);
    if (id == uicore::cmd::kMaintenance) {
        // The busy state is read once, as the argument, before the pass starts. Lines the pass
        // produces come back through the lambda and are submitted like a button's command.
        uicore::RunMaintenanceFiles(IsMachineBusy(), [&target](std::string_view text) {
            target.GetDocument().SubmitCommand(std::string(text), 1, 1);
        });
        return true;
    }
    if (id == view::kCommandSimulationResult) {
        // Without a frame target SendFrameCommand would send the same id back to this view, so the
        // result is dropped instead and still counts as handled.
        if (target.HasFrameCommandTarget()) target.SendFrameCommand(id);
        return true;
    }
    return false;
}
