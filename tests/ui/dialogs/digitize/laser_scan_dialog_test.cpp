// The laser scan parameters dialog offscreen, with real key and mouse events, against a
// simulated probe: the frequency rules of the lens, the power range, the number and size
// checks, the rotation limits and what a failed check still keeps.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <atomic>
#include <thread>

#include <string>
#include <vector>

#include "data/settings/laser_probe_endpoint.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "digitize/laser_scan.h"
#include "digitize/sim_laser_probe.h"
#include "platform/operator_services.h"
#include "ui/modal_driver.h"
#include "ui/qt_test_app.h"
#include "ui/core/dialogs/laser_scan_rules.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/laser_scan_dialog.h"
#include "ui/dialogs/digitize/probe_setup_dialog.h"
#include "ui/frame/qt_operator_prompt.h"

namespace uitest {
namespace {

// Stands in for the operator: it answers Ok to each message box at once, so no test blocks on a
// modal box, and keeps the text for the test to compare. A request for typed input is declined
// with nullopt.
class RecordingPrompt : public platform::OperatorPrompt {
public:
    platform::BoxAnswer MessageBox(std::string_view text, std::string_view, platform::BoxStyle) override {
        texts.emplace_back(text);
        return platform::BoxAnswer::Ok;
    }
    std::optional<std::string> InputText(std::string_view, std::string_view) override { return std::nullopt; }
    std::vector<std::string> texts;
};

TEST(LaserScanRules, FrequencyLimitsOfTheLensAtTheFeed) {
    const uicore::ScanFrequencyLimits limits = uicore::ScanFrequencyLimitsFor(600, 50, 63);
    // The needed rate is the feed over 60 times the resolution: 600 / 60 * 50 = 500.
    EXPECT_EQ(limits.needed, 500);
    EXPECT_EQ(limits.highest, 3359);
    EXPECT_EQ(limits.lowest, 2371);
    using uicore::ScanFrequencyVerdict;
    // The arguments are the requested frequency, the probe's maximum and the limits. 400 lies
    // under the needed 500 and 3400 over the highest 3359, while 1000 lies between them. A request
    // equal to the probe's maximum already counts as out of range, so that bound is exclusive.
    EXPECT_EQ(uicore::CheckScanFrequency(400, 5000, limits), ScanFrequencyVerdict::kTooLow);
    EXPECT_EQ(uicore::CheckScanFrequency(3400, 5000, limits), ScanFrequencyVerdict::kTooHigh);
    EXPECT_EQ(uicore::CheckScanFrequency(1000, 5000, limits), ScanFrequencyVerdict::kPasses);
    EXPECT_EQ(uicore::CheckScanFrequency(1000, 1000, limits), ScanFrequencyVerdict::kOutOfRange) << "at the maximum";
    // Here 600 / 60 * 300 = 3000 exceeds the lowest limit of 2371, so the verdict is out of range
    // although 1000 passed at the coarser resolution.
    EXPECT_EQ(uicore::CheckScanFrequency(1000, 5000, uicore::ScanFrequencyLimitsFor(600, 300, 63)),
              ScanFrequencyVerdict::kOutOfRange)
        << "3000 needed is beyond the lens's slowest useful rate";
    // The computed frequency is the lens's lowest limit capped at the probe's maximum: 2371 under
    // 5000, but 2000 when the probe stops there. A negative feed gives 0.
    EXPECT_EQ(uicore::ComputeScanFrequency(600, 63, 5000), 2371);
    EXPECT_EQ(uicore::ComputeScanFrequency(600, 63, 2000), 2000);
    EXPECT_EQ(uicore::ComputeScanFrequency(-600, 63, 2000), 0);
    EXPECT_EQ(uicore::ComputeScanFrequency(600, 0, 2000), 2000) << "no lens: held, not undefined";
}

// Runs the dialog against a simulated probe on known settings. The dialog works on global state,
// so each test saves those globals, sets its own values and puts the old ones back; otherwise one
// test's accepted scan would become the next one's starting values.
class LaserScanDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedState_ = g_LaserScanState;
        savedSettings_ = g_LaserScanSettings;
        savedFile_ = g_LaserScanDataFile;
        savedLetters_ = std::string(g_AxisLetters);
        // Index 3 must be A: the rotational test picks axis 3 and expects its labels to use that
        // letter.
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "XYZA");
        platform::SetOperatorPrompt(&prompt_);
        probe_.maxFrequency = 5000;
        // The middle lens has no range and must be left out of the lens list. That makes list row
        // and probe index differ: row 1 is the 25mm lens, which is index 2 on the probe.
        probe_.lenses = {{100, 10.0f, 110.0f}, {0, 0.0f, 0.0f}, {25, 2.0f, 27.0f}};
        // The port comes from the running simulator, so the endpoint has to be filled in before
        // Connect below.
        g_LaserProbeEndpoint = {"127.0.0.1", "127.0.0.1", probe_.Port(), 2000};
        g_LaserScanLens = 0;
        g_LaserScanState = {.x = 0.0f, .y = 0.0f, .i = 10.0f, .j = 10.0f, .a = 50, .b = 50, .s = 600, .c = 1000,
                            .p = 1024, .r = 0.65f, .d = 1, .t = 1, .o = 0, .z = 0.5f, .e = 0.0f, .k = 0.0f, .m = 0};
        g_LaserScanSettings.scanAxis = 0;
        g_LaserScanSettings.rotaryAxis = 0;
        g_LaserScanSettings.strictCount = 1;
        g_LaserScanDataFile = "/tmp/scan.bin";
        // Connecting comes last, once the simulator's lenses and maximum are in place. If it
        // fails, the test body is skipped but TearDown still runs.
        ASSERT_EQ(g_LaserScan.Connect(), 1);
    }
    void TearDown() override {
        // Disconnect comes before the endpoint is reset and while the simulator still exists. The
        // prompt is cleared because it points at a member that dies with the fixture.
        g_LaserScan.Disconnect();
        platform::SetOperatorPrompt(nullptr);
        g_LaserScanState = savedState_;
        g_LaserScanSettings = savedSettings_;
        g_LaserScanDataFile = savedFile_;
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", savedLetters_.c_str());
        g_LaserProbeEndpoint = {app::kLaserProbeAddress, app::kLaserProbeHostAddress, app::kLaserProbePort,
                                app::kLaserProbeTimeoutMs};
    }

    // Replaces a field's text with key events, as an operator would: the old text is selected and
    // deleted, then the new one typed. The assertion leaves only this helper, not the calling
    // test.
    static void Type(CLaserScanDlg& dialog, int id, const char* text) {
        auto* field = ui::FindControlAs<QLineEdit>(&dialog, id);
        ASSERT_NE(field, nullptr) << id;
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    static void Click(CLaserScanDlg& dialog, int id) {
        QTest::mouseClick(ui::FindControlAs<QPushButton>(&dialog, id), Qt::LeftButton);
    }
    // "Start Scan": the box it showed, empty when the dialog closed.
    std::string StartScan(CLaserScanDlg& dialog) {
        // Boxes of earlier attempts are dropped, so the returned text belongs to this click alone.
        prompt_.texts.clear();
        Click(dialog, 1);
        // Exactly one of two things must happen: a box appears and the dialog stays open, or no
        // box appears and it is accepted. This is an EXPECT because a fatal assertion cannot be
        // used in a function that returns a value.
        EXPECT_EQ(prompt_.texts.empty(), dialog.result() == QDialog::Accepted);
        return prompt_.texts.empty() ? std::string() : prompt_.texts.back();
    }

    // Declared first, so the application exists before the other members and is destroyed after
    // them.
    QtTestAppGuard app_;
    RecordingPrompt prompt_;
    digitizetest::SimLaserProbe probe_;
    LaserScanState savedState_{};
    LaserScanSettings savedSettings_{};
    std::string savedFile_;
    std::string savedLetters_;
};

TEST_F(LaserScanDialogTest, OpensWithTheStoredValuesAndOnlyTheLensesThatHaveARange) {
    CLaserScanDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Laser Scan Parameters");
    EXPECT_EQ(ui::FindControlAs<QLabel>(&dialog, 1267)->text(), "X Start:");
    EXPECT_EQ(ui::FindControlAs<QLabel>(&dialog, 1268)->text(), "Y Start:");
    EXPECT_EQ(ui::FindControlAs<QLabel>(&dialog, 1272)->text(), "Y Res.:");
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, 1251)->text(), "10.0000");
    auto* lens = ui::FindControlAs<QComboBox>(&dialog, ui::kScanLens);
    ASSERT_EQ(lens->count(), 2);
    EXPECT_EQ(lens->itemText(0), "100mm");
    EXPECT_EQ(lens->itemText(1), "25mm");
    // The item's data holds the probe's own lens index, 2, since the row number no longer matches
    // it once the lens without a range is skipped.
    EXPECT_EQ(lens->itemData(1).toInt(), 2);
    auto* type = ui::FindControlAs<QComboBox>(&dialog, ui::kScanType);
    EXPECT_EQ(type->count(), 1) << "no rotary axis: no rotational scans";
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, ui::kScanDataFile)->text(), "/tmp/scan.bin");
}

TEST_F(LaserScanDialogTest, FrequencyAndPowerChecksAndTheTButton) {
    CLaserScanDlg dialog;
    dialog.show();
    struct Case {
        const char* frequency;
        const char* power;
        std::string message;
    };
    // 5000 equals the simulator's maximum and also exceeds 3359, yet the range message is
    // expected, so that check must come before the one for too high. Power is tested one step
    // outside each end of 0 to 4095.
    const Case cases[] = {
        {"400", "1024", "Frequency Too Low.\nMinimum frequency for current settings is 500."},
        {"3400", "1024", "Frequency Too High.\nMaximum frequency for current settings is 3359."},
        {"5000", "1024", "Frequency Out of Range.\nResolution too high for selected lens."},
        {"1000", "4096", "Power must be between 0 and 4095."},
        {"1000", "-1", "Power must be between 0 and 4095."},
    };
    // One dialog serves all the rows because a failed check leaves it open. Both fields are
    // retyped each time, so no bad value carries over from the row before.
    for (const Case& c : cases) {
        Type(dialog, ui::kScanFrequency, c.frequency);
        Type(dialog, ui::kScanPower, c.power);
        EXPECT_EQ(StartScan(dialog), c.message) << c.frequency << " " << c.power;
    }
    // The power field still holds -1 from the last row, so the button has to work without a valid
    // power. It replaces the typed 1000 with 2371.
    Click(dialog, ui::kScanComputeFrequency);
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, ui::kScanFrequency)->text(), "2371");
    EXPECT_EQ(g_LaserScanState.c, 2371) << "stored at once";
    dialog.reject();
    EXPECT_EQ(g_LaserScanState.c, 2371) << "a cancel keeps it";
}

TEST_F(LaserScanDialogTest, PositionsMustBeNumbersAndTheAreaTwoPointsEachWay) {
    struct Case {
        int field;
        const char* text;
        std::string message;
    };
    // The number checks refuse exponents, a second decimal point and letters. With the start at 0,
    // an end of 0 gives no size and -5.25 a negative one, while 0.03 at 50 points per unit is 1.5
    // points, short of the two required.
    const Case cases[] = {
        {1249, "1e3", "X Start Position Invalid."},
        {1250, "1.2.3", "Y Start Position Invalid."},
        {1252, "abc", "Y End Position Invalid."},
        {1253, "0", "X Resolution Invalid."},
        {1251, "0", "X Size Invalid."},
        {1252, "-5.25", "Y Size Invalid."},
        {1251, "0.03", "X Size Invalid."},
    };
    // A new dialog for each row, so the bad text of one row cannot cause the message of the next.
    for (const Case& c : cases) {
        CLaserScanDlg dialog;
        dialog.show();
        Type(dialog, c.field, c.text);
        EXPECT_EQ(StartScan(dialog), c.message) << c.field << " " << c.text;
    }
    CLaserScanDlg dialog;
    dialog.show();
    // Neither -5.21 nor 0.04 is exact in binary, so the product with 50 can land just off 2. This
    // pair checks that such rounding does not refuse an area of exactly two points.
    Type(dialog, 1249, "-5.25");
    Type(dialog, 1251, "-5.21");
    EXPECT_EQ(StartScan(dialog), "") << "0.04 at 50 points per unit: two points";
    EXPECT_FLOAT_EQ(g_LaserScanState.x, -5.25f);
    EXPECT_FLOAT_EQ(g_LaserScanState.z, 0.0f) << "the height offset starts again at 0";
}

TEST_F(LaserScanDialogTest, RotationalScansStayWithinATurnAndAFailureKeepsLensAndDirections) {
    // Both values must be set before the dialog is built, because it chooses its labels and the
    // step axis while opening.
    g_LaserScanSettings.rotaryAxis = 3;
    g_LaserScanState.t = 2;
    CLaserScanDlg dialog;
    dialog.show();
    EXPECT_EQ(ui::FindControlAs<QLabel>(&dialog, 1268)->text(), "A Start:");
    EXPECT_EQ(g_LaserScan.stepAxis, 3);
    ui::FindControlAs<QComboBox>(&dialog, ui::kScanLens)->setCurrentIndex(1);
    ui::FindControlAs<QComboBox>(&dialog, ui::kScanDirections)->setCurrentIndex(1);
    Type(dialog, ui::kScanFrequency, "1500");
    Type(dialog, 1250, "-5");
    // The end is still 10, so the size is positive and only the turn limit can refuse the start of
    // -5.
    EXPECT_EQ(StartScan(dialog), "Rotation start must be between 0 and 360 degrees.");
    // The lens is kept as the list row, 1, while the probe is switched to its own index, 2. The
    // direction choice is stored counting from one, so row 1 becomes 2.
    EXPECT_EQ(g_LaserScanLens, 1);
    EXPECT_EQ(g_LaserScan.ActiveLens(), 2);
    EXPECT_EQ(g_LaserScanState.d, 2);
    EXPECT_EQ(g_LaserScanState.c, 1000) << "the frequency is stored only when every check passes";
    Type(dialog, 1250, "0");
    Type(dialog, 1252, "361");
    EXPECT_EQ(StartScan(dialog), "Rotation end must be between 0 and 360 degrees.");
    // Both ends of the turn are allowed: 0 to 360 passes where 361 was refused.
    Type(dialog, 1252, "360");
    EXPECT_EQ(StartScan(dialog), "");
    EXPECT_EQ(g_LaserScanState.t, 2);
    EXPECT_EQ(g_LaserScanState.c, 1500);

    // The stored type is still 2 from the accepted scan. With no rotary axis the new dialog must
    // fall back to a surface scan and move the step axis from 3 back to 1.
    g_LaserScanSettings.rotaryAxis = 0;
    CLaserScanDlg surfaceOnly;
    EXPECT_EQ(ui::FindControlAs<QComboBox>(&surfaceOnly, ui::kScanType)->count(), 1);
    EXPECT_EQ(g_LaserScan.stepAxis, 1) << "a stored rotational type shows as surface";
}

// "Show Probe Dialog" hands the typed power and frequency to the probe's dialog and
// shows what it gives back.
TEST_F(LaserScanDialogTest, ShowProbeDialogTakesWhatTheProbesDialogGivesBack) {
    std::vector<laserprobe::DialogValues> passed;
    // Stands in for the probe's own dialog. It captures the local vector by reference, so the hook
    // is removed right after the click, before an assertion can leave the test.
    g_LaserScan.SetSetupDialog([&](const laserprobe::DialogValues& values) {
        passed.push_back(values);
        return laserprobe::DialogValues{1, 2, 1800};
    });
    CLaserScanDlg dialog;
    dialog.show();
    Type(dialog, ui::kScanPower, "130");
    Click(dialog, ui::kScanShowProbeDialog);
    g_LaserScan.SetSetupDialog(nullptr);
    ASSERT_EQ(passed.size(), 1u);
    // Power is split into a high part of 64 steps and a low remainder: 130 = 2 * 64 + 2. The
    // answer of 1 and 2 joins back to 1 * 64 + 2 = 66.
    EXPECT_EQ(passed[0].powerHigh, 2);
    EXPECT_EQ(passed[0].powerLow, 2);
    EXPECT_EQ(passed[0].frequency, 1000);
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, ui::kScanPower)->text(), "66");
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, ui::kScanFrequency)->text(), "1800");
}

// The probe's set-up dialog opens on the screen's thread when a worker asks, and gives
// back the typed values on OK and the passed ones on Cancel.
TEST(ProbeSetupDialog, RunsOnTheScreensThreadForAWorker) {
    QtTestAppGuard app;
    QtOperatorPrompt prompt;
    const laserprobe::DialogValues passed{16, 0, 1500};
    for (const bool accept : {true, false}) {
        // Acts on the dialog once it is open: it types 33 over the low power, then presses OK (1)
        // or Cancel (2).
        ModalDriver<CProbeSetupDlg> driver([accept](CProbeSetupDlg* dialog) {
            auto* low = ui::FindControlAs<QSpinBox>(dialog, 1002);
            low->selectAll();
            QTest::keyClicks(low, "33");
            QTest::mouseClick(ui::FindControlAs<QPushButton>(dialog, accept ? 1 : 2), Qt::LeftButton);
        });
        laserprobe::DialogValues chosen{};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            chosen = RunProbeSetupDialog(prompt, passed);
            done = true;
        });
        // This thread must keep handling events, since the dialog opens here while the worker
        // waits for its answer. Joining straight away would leave both threads waiting on each
        // other.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done.load() && std::chrono::steady_clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // The join comes before the checks because chosen is a plain variable written by the
        // worker.
        worker.join();
        EXPECT_EQ(driver.Times(), 1);
        EXPECT_EQ(chosen.powerHigh, 16);
        // The same 33 was typed in both rounds, so 0 after Cancel shows that the edit was dropped
        // in favour of the passed value.
        EXPECT_EQ(chosen.powerLow, accept ? 33 : 0) << accept;
        EXPECT_EQ(chosen.frequency, 1500);
    }
}

}  // namespace
}  // namespace uitest
