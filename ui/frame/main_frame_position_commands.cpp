// The frame's share of the stored-position, coordinate, restart and position information
// commands: the view handles them, each only while the machine is idle.
#include "data/state/machine_busy.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/frame/main_frame.h"

namespace cmd = uicore::cmd;

void CMainFrame::RegisterPositionCommands() {
    for (int id : {cmd::kPositions, cmd::kHomePositions, cmd::kToolPositions, cmd::kToolLibrary, cmd::kLocalCoordinates,
                   cmd::kRestart, cmd::kPositionInformation}) {
        m_Commands.Register(id, [this, id] { m_View->SendCommand(id); },
                            [] { return uicore::CommandState{.enabled = !IsMachineBusy()}; });
    }
}
