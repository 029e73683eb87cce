// The frame's digitizing commands: manual digitizing (32789 to 32795) and the automatic,
// frame and outline digitize dialogs (32847, 32848, 32857).
#include <QMessageBox>

#include <array>

#include "data/settings/settings_laser.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "files/user_data/positions.h"
#include "digitize/manual_digitize.h"
#include "ui/view/cnc_doc.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/digitize/auto_digitize_dialog.h"
#include "ui/dialogs/digitize/digitize_file_dialogs.h"
#include "ui/dialogs/digitize/frame_scan_dialog.h"
#include "ui/dialogs/digitize/manual_digitize_axis_dialog.h"
#include "ui/dialogs/digitize/outline_digitize_dialog.h"
#include "ui/frame/main_frame.h"

namespace cmd = uicore::cmd;

namespace {

uicore::CommandState Enabled(bool enabled) { return {.enabled = enabled}; }

bool Digitizing() { return !IsMachineBusy() && g_ManualDigitize.Active(); }

// The frame and outline scans need exactly type 2, while the automatic digitize accepts every
// non-zero type: with g_ScanType 1 the automatic command is enabled and the other two are
// disabled.
bool ProbeTypeTwo() { return !IsMachineBusy() && g_ScanType == 2; }

}  // namespace

void CMainFrame::RegisterDigitizeCommands() {
    ManualDigitizeHooks hooks;
    // The hooks capture this frame but are held by the global g_ManualDigitize, so the frame's
    // destructor replaces them with empty ones; without that they would point to a destroyed
    // window.
    hooks.submit = [this](const std::string& line) { m_Document.SubmitCommand(line, 1, 1); };
    hooks.chooseFile = [this](const std::string& name, const std::string& folder, int type) {
        return ui::AskManualDigitizeSave(this, name, folder, type);
    };
    // The result of exec() is not used, so the operator's choice can reach the caller only through
    // the array passed by reference.
    hooks.chooseAxes = [this](std::array<int, app::kDigitizeAxes>& included) {
        CManDigAxisDlg dialog(included, this);
        dialog.exec();
    };
    g_ManualDigitize.SetHooks(std::move(hooks));

    m_Commands.Register(cmd::kDigitizeStart, [this] { OnDigitizeStart(); },
                        [] { return Enabled(!IsMachineBusy()); });
    // These five recording steps share one signature, so a single loop can register them with the
    // same guard and the same menu state. A further step of that form needs only another row.
    const std::pair<int, void (CManualDigitize::*)()> records[] = {
        {cmd::kDigitizeRapid, &CManualDigitize::RecordRapid}, {cmd::kDigitizeFeed, &CManualDigitize::RecordLine},
        {cmd::kDigitizeArc, &CManualDigitize::RecordArc},     {cmd::kDigitizeUndo, &CManualDigitize::DeleteLast},
        {cmd::kDigitizeClose, &CManualDigitize::RecordPoint},
    };
    for (const auto& entry : records) {
        // The member pointer is copied because the table is local: the stored handler runs long
        // after this method has returned, when a reference into the table would dangle.
        auto record = entry.second;
        m_Commands.Register(entry.first, [record] {
            if (Digitizing()) (g_ManualDigitize.*record)();
        }, [] { return Enabled(Digitizing()); });
    }
    m_Commands.Register(cmd::kDigitizeSave, [] {
        if (Digitizing()) g_ManualDigitize.Finish(1);
    }, [] { return Enabled(Digitizing()); });

    // Each handler below captures its own copy of this function, since the local one is gone by
    // the time a command runs.
    auto submit = [this](const std::string& line) { m_Document.SubmitCommand(line, 1, 1); };
    m_Commands.Register(cmd::kDigitizeAutomatic, [this, submit] {
        if (IsMachineBusy()) return;
        CAutoDigitize dialog(submit, this);
        dialog.exec();
    }, [] { return Enabled(!IsMachineBusy() && g_ScanType != 0); });
    m_Commands.Register(cmd::kDigitizeFrame, [this, submit] {
        if (IsMachineBusy()) return;
        // The three hooks go in by position: submit a line, save the scan settings, stop. The stop
        // goes through RunCommand, so it takes the same path as the Stop command of the menus and
        // toolbars.
        FrameScanHooks frame{submit, [] { g_Positions.SaveFrameScanSettings(); },
                             [this] { RunCommand(cmd::kStop); }};
        CFrameScan dialog(std::move(frame), this);
        dialog.exec();
    }, [] { return Enabled(ProbeTypeTwo()); });
    m_Commands.Register(cmd::kDigitizeOutline, [this, submit] {
        if (IsMachineBusy()) return;
        CEdgeScan dialog(submit, [] { g_Positions.SaveEdgeScanSettings(); }, this);
        dialog.exec();
    }, [] { return Enabled(ProbeTypeTwo()); });
}

// Start (32789): a digitizing already under way is saved, dropped or kept first.
void CMainFrame::OnDigitizeStart() {
    if (IsMachineBusy()) return;
    if (g_ManualDigitize.Active()) {
        const QString text = QStringLiteral("%1\n%2").arg(QString::fromUtf8(TranslateText("Digitizing already started.")),
                                                          QString::fromUtf8(TranslateText("Save current file before restarting?")));
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(TranslateText("Warning")), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        const int answer = box.exec();
        if (answer == QMessageBox::Yes) {
            // A result of -2 ends the command here, with no new start. After other results the
            // check at the end of the method decides.
            if (g_ManualDigitize.Finish(0) == -2) return;
        } else if (answer == QMessageBox::No) {
            g_ManualDigitize.StopWithoutSaving();
        }
    }
    // The state is read again instead of being inferred from the answer. Cancel leaves the old
    // digitizing active, so nothing starts; Yes and No lead to a start only if the earlier one has
    // really ended.
    if (!g_ManualDigitize.Active()) g_ManualDigitize.Start();
}
