// The frame's laser scan commands, Run Scan and Reprocess Data, and what the screen lends
// a scan: its two dialogs (on this thread also when the job thread asks at a scan's end)
// and the live image in the tool path view.
#include <QApplication>
#include <QThread>

#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "digitize/laser_scan.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/digitize/laser_scan_dialog.h"
#include "ui/dialogs/digitize/laser_scan_out_dialog.h"
#include "ui/frame/main_frame.h"
#include "ui/viewer/path_view.h"
#include "ui/viewer/view_pane.h"

namespace cmd = uicore::cmd;

namespace {

bool ScanCommandsAllowed() { return !IsMachineBusy() && LaserProbeEnabled(); }

// Runs `show` on the screen thread and waits for its result.
int OnScreenThread(QObject* owner, const std::function<int()>& show) {
    if (QThread::currentThread() == owner->thread()) return show();
    int result = -1;
    QMetaObject::invokeMethod(owner, [&] { result = show(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

void CMainFrame::RegisterLaserScanCommands() {
    laserprobe::RasterHooks& hooks = g_LaserScan.hooks;
    hooks.parametersDialog = [this] {
        CLaserScanDlg dialog(this);
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    };
    hooks.outputDialog = [this] {
        return OnScreenThread(this, [this] {
            CLaserScanOutDlg dialog(this);
            return dialog.exec();
        });
    };
    hooks.beginImage = [this](int mode, int columns, int rows, float low, float high) {
        if (m_GraphicPane != nullptr) m_GraphicPane->Drawing()->BeginScanImage(mode, columns, rows, low, high);
    };
    hooks.updateImage = [this](const laserprobe::ScanPixelLine& line) {
        if (m_GraphicPane == nullptr) return;
        const ScanRow row{line.samples, line.threshold, line.count, line.direction, line.trim, line.row};
        m_GraphicPane->Drawing()->UpdateScanPixel(row);
    };
    m_Commands.Register(cmd::kLaserRunScan, [this] {
        if (!ScanCommandsAllowed()) return;
        const int started = g_LaserScan.StartScan();
        if (started == 1) m_Document.SubmitCommand("L700", 1, 1);
        if (started == -1) ReportNotice(laserprobe::kNoticeScanDataNotOpened);
    }, [] { return uicore::CommandState{.enabled = ScanCommandsAllowed()}; });
    m_Commands.Register(cmd::kLaserReprocess, [] {
        if (!ScanCommandsAllowed()) return;
        const int result = g_LaserScan.ShowOutputDialog();
        if (result == 1) ReportNotice(laserprobe::kNoticeOutputCreated);
        if (result == -1) ReportNotice(laserprobe::kNoticeOutputFailed);
    }, [] { return uicore::CommandState{.enabled = ScanCommandsAllowed()}; });
}
