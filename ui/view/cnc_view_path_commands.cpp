// The path view commands over the toolkit-free rules: View previews the command line's
// job (a view pass) or bitmap, Simulate runs it as a Simulate pass, Clear Screen empties
// the message list and the drawing, Refresh View repaints, Draw GCode puts the drawing's
// origin where the screen shows it.
#include "ui/view/cnc_view_path_commands.h"

#include <optional>
#include <string>

#include "data/settings/settings_limits.h"
#include "data/state/machine_busy.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/frame/option_commands.h"
#include "ui/core/viewer/path_view_commands.h"
#include "ui/core/view/replay_screen.h"
#include "ui/viewer/view_pane.h"

namespace cmd = uicore::cmd;

namespace {

void OnView(CncView& view) {
    const uicore::ViewChoice choice = uicore::DecideView(view.CommandWindow().GetCommandText());
    switch (choice.kind) {
        case uicore::ViewChoice::Bitmap:
            if (CViewDisp* pane = view.GraphicPane()) pane->LoadBitmapPreview(choice.path, 1, -1);
            return;
        case uicore::ViewChoice::Job:
            view.GetDocument().SubmitCommand(choice.path, 1, 1);
            return;
        case uicore::ViewChoice::Nothing:
            return;
    }
}

// The pass's figures come from the job runner's own Simulate pass; its end opens the
// Simulation sheet.
void OnSimulate(CncView& view) {
    if (const std::optional<std::string> path = uicore::DecideSimulate(view.CommandWindow().GetCommandText())) {
        view.GetDocument().SubmitCommand(*path, 1, 1);
    }
}

void OnClearScreen(CncView& view) {
    if (IsMachineBusy()) return;
    view.CommandWindow().ClearMessageList();
    if (CViewDisp* pane = view.GraphicPane()) {
        pane->DeleteDrawFile();
        pane->BuildPathView(0, 0);
    }
}

void OnDrawGcode(CncView& view) {
    const bool wasOn = g_GraphicsEnabled != 0;
    uicore::RunOptionCommand(cmd::kDrawGcode);
    if (wasOn || g_GraphicsEnabled == 0) return;
    if (CViewDisp* pane = view.GraphicPane()) {
        pane->SetWorkOrigin(g_ScreenCopies.localOffsets[0], g_ScreenCopies.localOffsets[1]);
    }
    if (ReplayPanels* panels = view.Timer().Panels()) panels->RefreshPositions();
}

}  // namespace

bool HandlePathViewMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t) {
    if (message != platform::kCommandMessage) return false;
    switch (static_cast<int>(wParam)) {
        case cmd::kView: OnView(target); return true;
        case cmd::kSimulate: OnSimulate(target); return true;
        case cmd::kRefreshView: target.repaint(); return true;
        case cmd::kClearScreen: OnClearScreen(target); return true;
        case cmd::kDrawGcode: OnDrawGcode(target); return true;
        default: return false;
    }
}
