// The position sheets, the set-local dialog, the restart setup and the position
// information from the view's menu: what the operator chose goes to SubmitCommand.
#include "ui/view/cnc_view_positions.h"

#include <optional>
#include <string>

#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/dialogs/position_sheet_rules.h"
#include "ui/core/jobs/restart_setup.h"
#include "ui/core/dialogs/set_local_rules.h"
#include "ui/dialogs/position_sheets.h"
#include "ui/dialogs/restart_dialog.h"
#include "ui/dialogs/set_local_dialog.h"
#include "ui/dialogs/view_positions_dialog.h"

namespace cmd = uicore::cmd;

namespace {

// Turns the view's position commands into modal dialogs and, where the answer calls for it, into a
// submitted line. HandlePositionMenuMessage picks the handler by command id, and each handler
// returns at once while the machine is busy. The sheets, the set-local dialog and the restart
// setup pass their answer through uicore functions that build the line; the position information
// only shows. The strip's pending choices sit in the view's ChosenPositions and are used up as a
// sheet opens.
constexpr int kKindAbsolute = 0;

// Passed to SheetResultLine as its test for a local record; a kind other than kKindAbsolute counts
// as local. Only the table pointer is tested, so n must be a valid index.
bool RecordIsLocal(int n) { return g_PositionRecords != nullptr && g_PositionRecords[n].kind != kKindAbsolute; }

// The entry a Go To chose: the line to it goes through the command line and is shown.
void RunSheetResult(CncView& view, int result) {
    const std::optional<std::string> line =
        uicore::SheetResultLine(result, g_PositionCount, g_HomeCount, g_ToolCount, RecordIsLocal);
    // No line means the sheet's result asks for no move, and nothing is submitted.
    if (line) view.GetDocument().SubmitCommand(*line, 0, 1);
}

// Reads and resets in one step: with chosen at 3 the first call returns 3, the next returns 0.
int TakeChosen(int& chosen) {
    const int index = chosen;
    chosen = 0;
    return index;
}

void OnPositionSheet(CncView& view, int id) {
    // Tested before TakeChosen, so a command refused here leaves the strip's choice pending.
    if (IsMachineBusy()) return;
    ChosenPositions& chosen = view.Chosen();
    int result = 0;
    if (id == cmd::kToolPositions || id == cmd::kToolLibrary) {
        // The library opens with 0 and leaves a pending tool for the next Tool Positions.
        const int tool = id == cmd::kToolPositions ? TakeChosen(chosen.tool) : 0;
        CViewStoolSheet sheet(TranslateText("Tool Positions"), view.window(), id == cmd::kToolLibrary ? 1 : 0, tool);
        result = sheet.exec();
    } else {
        const bool homes = id == cmd::kHomePositions;
        // Only the entry that belongs to the command is used up. With position 4 and home 2
        // pending, Home Positions opens with 0 and 2, and position stays 4.
        const int position = homes ? 0 : TakeChosen(chosen.position);
        const int home = homes ? TakeChosen(chosen.home) : 0;
        CViewSposSheet sheet(TranslateText("Positions"), view.window(), homes ? 1 : 0, position, home);
        result = sheet.exec();
    }
    if (id != cmd::kToolLibrary) RunSheetResult(view, result);
}

void OnLocalCoordinates(CncView& view) {
    if (IsMachineBusy()) return;
    CSetLocalDlg dialog(view.window());
    if (dialog.exec() != QDialog::Accepted) return;
    const std::optional<std::string> clearance = uicore::ApplySetLocalAnswer(dialog.Answer());
    if (clearance) view.GetDocument().SubmitCommand(*clearance, 0, 1);
}

void OnRestart(CncView& view) {
    if (IsMachineBusy()) return;
    CRestartDlg dialog(uicore::CurrentRestartChoices(), view.window());
    if (dialog.exec() != QDialog::Accepted) return;
    const uicore::RestartRequest& request = dialog.Request();
    // An accepted dialog can still hold a request that asks for no restart; returning here keeps
    // BeginRequestedRestart from running.
    if (!uicore::RestartWanted(request)) return;
    view.GetDocument().SubmitCommand(uicore::BeginRequestedRestart(request), 1, 1);
}

void OnPositionInformation(CncView& view) {
    if (IsMachineBusy()) return;
    CViewPositionsDlg dialog(view.window());
    dialog.exec();
}

}  // namespace

// True means that the id belongs here, not that a dialog opened: a command refused because the
// machine is busy also returns true.
bool HandlePositionMenuMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t) {
    if (message != platform::kCommandMessage) return false;
    switch (static_cast<int>(wParam)) {
        case cmd::kPositions:
        case cmd::kHomePositions:
        case cmd::kToolPositions:
        case cmd::kToolLibrary: OnPositionSheet(target, static_cast<int>(wParam)); return true;
        case cmd::kLocalCoordinates: OnLocalCoordinates(target); return true;
        case cmd::kRestart: OnRestart(target); return true;
        case cmd::kPositionInformation: OnPositionInformation(target); return true;
        default: return false;
    }
}
