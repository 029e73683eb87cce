// The laser scan output dialog offscreen and the frame's laser scan commands: the fields
// from the stored values and the scan data's header, the browse choices, OK running the
// chain, Cancel, and the dialog opened on the screen thread when the job thread asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <thread>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/machine_busy.h"
#include "data/settings/laser_probe_endpoint.h"
#include "digitize/laser_scan.h"
#include "digitize/sim_laser_probe.h"
#include "ui/frame_fixture.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "platform/temp_folder.h"
#include "data/state/run_state.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/laser_scan_dialog.h"
#include "ui/dialogs/digitize/laser_scan_out_dialog.h"
#include <QMessageBox>
#include <chrono>

namespace uitest {
namespace {

// Finds a control by its id and casts it to the wanted class; a control of another class gives
// null.
template <class T>
T* Control(QWidget& dialog, int id) {
    return qobject_cast<T*>(ui::FindControl(&dialog, id));
}

// Writes a small scan file for the dialog to read. The type goes into the header as its third
// value: the tests use 1 for a surface scan and 2 for a rotational one.
void WriteScan(const std::string& name, float type) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    laserprobe::WriteScanHeader(file, {2.0f, 2.0f, type, 10.0f, 30.0f, 2.0f});
    // Integer division and remainder lay the four points out as a two by two grid: (0, 0), (0.1,
    // 0), (0, 1) and (0.1, 1), all with 12 as the third value.
    for (int n = 0; n < 4; ++n) laserprobe::WriteScanPoint(file, {n % 2 * 0.1f, n / 2 * 1.0f, 12.0f, 1.0f, 0.0f});
    std::fclose(file);
}

// Adds the laser scan globals to the frame fixture. Input and output paths point into a temporary
// folder, so tests can check whether an output file appeared, and the stored values are put back
// afterwards.
class LaserScanOutDialogTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // A fatal failure in the base set-up returns only from that call, so it has to be tested
        // here before going on.
        if (HasFatalFailure()) return;
        savedState_ = g_LaserScanState;
        savedSettings_ = g_LaserScanSettings;
        savedData_ = g_LaserScanDataFile;
        savedOutput_ = g_LaserScanFile;
        g_LaserScanDataFile = folder_.Path() + "/Scan.bin";
        g_LaserScanFile = folder_.Path() + "/Scan.stl";
        g_LaserScanState.o = 0;
        g_LaserScanState.z = 1.5f;
        g_LaserScanState.r = 0.65f;
        g_LaserScanSettings.postProcess = 0;
    }
    void TearDown() override {
        g_LaserScanState = savedState_;
        g_LaserScanSettings = savedSettings_;
        g_LaserScanDataFile = savedData_;
        g_LaserScanFile = savedOutput_;
        FrameTest::TearDown();
    }

    testing_support::TempFolder folder_;
    LaserScanState savedState_{};
    LaserScanSettings savedSettings_{};
    std::string savedData_;
    std::string savedOutput_;
};

TEST_F(LaserScanOutDialogTest, FieldsFollowTheScanDataTypeAndBrowseChoices) {
    // The scan file has to exist before the dialog is built, because the dialog takes the data
    // type from its header when it opens.
    WriteScan(g_LaserScanDataFile, 2.0f);
    CLaserScanOutDlg dialog;
    EXPECT_EQ(Control<QLabel>(dialog, ui::kScanOutType)->text(), "Scan Data Type: Rotational");
    EXPECT_EQ(Control<QLabel>(dialog, ui::kScanOutHeightLabel)->text(), "Radius:");
    EXPECT_FALSE(Control<QCheckBox>(dialog, ui::kScanOutInvert)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(dialog, ui::kScanOutHeight)->text(), "1.5000");

    WriteScan(folder_.Path() + "/flat.bin", 1.0f);
    // Choosing other scan data reads the new header and switches the type line, the height label
    // and the invert box, which was disabled for rotational data.
    dialog.TakeScanData(folder_.Path() + "/flat.bin");
    EXPECT_EQ(Control<QLabel>(dialog, ui::kScanOutType)->text(), "Scan Data Type: Surface");
    EXPECT_EQ(Control<QLabel>(dialog, ui::kScanOutHeightLabel)->text(), "Height Offset:");
    EXPECT_TRUE(Control<QCheckBox>(dialog, ui::kScanOutInvert)->isEnabled());

    // The extension decides the output type: .csn changes the stored 0 to 1. An extension that is
    // not taken, such as .txt, leaves the type, the stored path and the field as they were.
    dialog.TakeOutputFile(folder_.Path() + "/part.csn");
    EXPECT_EQ(g_LaserScanState.o, 1);
    EXPECT_EQ(g_LaserScanFile, folder_.Path() + "/part.csn");
    dialog.TakeOutputFile(folder_.Path() + "/part.txt");
    EXPECT_EQ(g_LaserScanState.o, 1);
    EXPECT_EQ(g_LaserScanFile, folder_.Path() + "/part.csn");
    EXPECT_EQ(Control<QLineEdit>(dialog, ui::kScanOutFile)->text().toStdString(), folder_.Path() + "/part.csn");
}

TEST_F(LaserScanOutDialogTest, OkWritesTheOutputAndABadFieldKeepsTheDialogOpen) {
    WriteScan(g_LaserScanDataFile, 1.0f);
    CLaserScanOutDlg dialog;
    Control<QLineEdit>(dialog, ui::kScanOutTolerance)->setText("abc");
    // The bad tolerance makes accept() show a modal box and wait inside it. The key press is
    // therefore queued beforehand and runs from the box's own event loop.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    dialog.accept();
    EXPECT_FALSE(std::filesystem::exists(g_LaserScanFile));
    // The same dialog is used again, which works only because the failed accept left it open. The
    // height of 2 differs from the stored 1.5, so the later check proves that the field was
    // stored.
    Control<QLineEdit>(dialog, ui::kScanOutTolerance)->setText("0");
    Control<QLineEdit>(dialog, ui::kScanOutHeight)->setText("2");
    dialog.accept();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FLOAT_EQ(g_LaserScanState.z, 2.0f);
    EXPECT_TRUE(std::filesystem::exists(g_LaserScanFile));
}

// Reprocess Data: enabled only while idle with the probe enabled; its dialog opens on the
// screen thread even when asked from another thread, as the job thread does at a scan's
// end.
TEST_F(LaserScanOutDialogTest, ReprocessDataIsEnabledWhileIdleAndOpensOnTheScreenThread) {
    // The frame is idle here, so the scanner flag alone decides whether the two commands are
    // enabled.
    Store(g_SharedMemory, shm::ScannerPresent, 0);
    EXPECT_FALSE(Frame()->Commands().State(uicore::cmd::kLaserReprocess).enabled);
    EXPECT_FALSE(Frame()->Commands().State(uicore::cmd::kLaserRunScan).enabled);
    Store(g_SharedMemory, shm::ScannerPresent, 1);
    EXPECT_TRUE(Frame()->Commands().State(uicore::cmd::kLaserReprocess).enabled);
    EXPECT_TRUE(Frame()->Commands().State(uicore::cmd::kLaserRunScan).enabled);

    WriteScan(g_LaserScanDataFile, 1.0f);
    std::atomic<bool> onScreenThread{false};
    QTimer closer;
    // The timer fires on this thread, also inside the dialog's own event loop. It compares this
    // thread with the one the dialog belongs to, then accepts the dialog so that the waiting job
    // can return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CLaserScanOutDlg*>(QApplication::activeModalWidget())) {
            onScreenThread = QThread::currentThread() == dialog->thread();
            dialog->accept();
        }
    });
    closer.start(20);
    // 99 marks that no answer has come yet; the loop below stops as soon as the dialog's result
    // replaces it.
    std::atomic<int> result{99};
    std::thread job([&] { result = g_LaserScan.hooks.outputDialog(); });
    // Waits up to 500 * 10 ms, about five seconds. qWait handles events meanwhile, without which
    // the dialog could not open on this thread and the job would never get its answer.
    for (int n = 0; n < 500 && result.load() == 99; ++n) QTest::qWait(10);
    job.join();
    closer.stop();
    Store(g_SharedMemory, shm::ScannerPresent, 0);
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(onScreenThread.load());
    EXPECT_TRUE(std::filesystem::exists(g_LaserScanFile));
}

// Run Scan opens the parameters dialog; a cancel arms nothing, and a confirmed scan whose
// data file cannot be created stays disarmed and submits nothing.
TEST_F(LaserScanOutDialogTest, RunScanGoesThroughTheParametersDialog) {
    digitizetest::SimLaserProbe probe;
    // The endpoint has to name the simulator's port before Connect uses it.
    g_LaserProbeEndpoint = {"127.0.0.1", "127.0.0.1", probe.Port(), 2000};
    ASSERT_EQ(g_LaserScan.Connect(), 1);
    Store(g_SharedMemory, shm::ScannerPresent, 1);
    g_LaserScanSettings.strictCount = 0;
    // The subfolder is never created, so opening the data file for writing must fail after the
    // dialog has been confirmed.
    g_LaserScanDataFile = folder_.Path() + "/missing/Scan.bin";
    // The sample machine's fences would refuse the scan's over-travel before the file.
    const bool fenced = SoftLimitsEnabled();
    EnableSoftLimits(0);
    int shown = 0;
    std::vector<std::string> boxes;
    QTimer closer;
    // The timer's lambda reads this by reference: the first run cancels the parameters dialog, and
    // setting it to true makes the second run confirm it.
    bool start = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CLaserScanDlg*>(modal)) {
            ++shown;
            if (start) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // An unexpected message box is closed so that the command cannot hang on it, and its
            // text is kept to be reported as a failure below.
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    closer.start(20);
    // Covers both runs, so a command that ends only after a long wait fails the test as well.
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kLaserRunScan));
    // The count is checked straight after the command, so the dialog must have opened and closed
    // before RunCommand returned.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_LaserScan.armState, 0);
    start = true;
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kLaserRunScan));
    closer.stop();
    EXPECT_EQ(shown, 2);
    // After the failed file creation the scan must be back in its unarmed state, with no data file
    // held open.
    EXPECT_EQ(g_LaserScan.armState, 0);
    EXPECT_EQ(g_LaserScan.scanData, nullptr);
    for (const std::string& text : boxes) ADD_FAILURE() << text;
    EXPECT_FALSE(IsMachineBusy()) << "nothing submitted";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    EnableSoftLimits(fenced ? 1 : 0);
    Store(g_SharedMemory, shm::ScannerPresent, 0);
    // The simulator is local to this test, so the connection is closed before it goes out of
    // scope.
    g_LaserScan.Disconnect();
    g_LaserProbeEndpoint = {app::kLaserProbeAddress, app::kLaserProbeHostAddress, app::kLaserProbePort,
                            app::kLaserProbeTimeoutMs};
}

}  // namespace
}  // namespace uitest
