// The automatic, outline and frame digitize dialogs and the included-axes dialog, driven
// by real clicks and keys on the offscreen screen; their submitted lines are recorded.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "digitize/outline_scan.h"
#include "digitize/probe_state.h"
#include "ui/modal_driver.h"
#include "data/shared/shared_fields.h"
#include "ui/qt_test_app.h"
#include "tests/data/shared/block_buffer.h"
#include "tests/platform/temp_folder.h"
#include "ui/dialogs/digitize/auto_digitize_dialog.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/frame_scan_dialog.h"
#include "ui/dialogs/digitize/manual_digitize_axis_dialog.h"
#include "ui/dialogs/digitize/outline_digitize_dialog.h"

namespace uitest {
namespace {

namespace ac = ui::auto_ctl;
namespace oc = uicore::outline_ctl;
namespace fc = uicore::frame_ctl;

// Tests each digitize dialog on its own, without the running controller: callbacks passed to the
// constructors record submitted lines and count saves and stops. The dialogs take their start
// values from global settings and the shared memory block, so SetUp puts these into a known state
// and a test changes what it needs before constructing a dialog. Input then goes through real
// mouse and key events, and the checks compare the recorded lines, the globals written back and
// any file in the temporary program folder. TearDown resets the globals the next test would
// otherwise inherit.
class DigitizeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the next line overwrites the global, so TearDown can put the old folder
        // back.
        savedFolder_ = g_ProgramFolder;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        ResetDigitizeSettings();
        ResetScanFileSettings();
        ResetLaserSettings();
        ResetProbeState();
        // The dialogs read the machine through this global, while block_ keeps ownership. TearDown
        // clears the pointer before the fixture's members, and with them the block, are destroyed.
        g_SharedMemory = block_->Block();
        std::strcpy(g_AxisLetters, "XYZABCUV");
        // Four axes make X, Y, Z and A the active letters; probe axis 2 is Z, counted from zero.
        Store(block_->bytes, shm::AxisCount, 4);
        Store(block_->bytes, shm::ProbeAxis, 2);
        const std::uint8_t kinds[] = {app::kAxisKindFirstLinear, app::kAxisKindSecondLinear, app::kAxisKindVertical,
                                      app::kAxisKindRotary};
        for (int axis = 0; axis < 4; ++axis) g_AxisKinds[axis] = kinds[axis];
        // With zero offsets the positions in the boxes equal the stored ones; a test that needs a
        // shift sets its own offset.
        for (int axis = 0; axis < app::kMaxAxes; ++axis) g_WorkOffset[axis] = g_LocalOffset[axis] = 0.0f;
        // Unset positions leave the frame dialog's slices unticked at first, with their position
        // boxes disabled.
        for (float& position : g_FrameScanSettings.slicePosition) position = app::kUnsetFloat;
        // Starts at 1: the first range keeps its reset values, and just the second and third are
        // marked unset.
        for (int n = 1; n < 3; ++n) {
            g_FrameScanFileSettings.centerIncrement[n] = g_FrameScanFileSettings.centerStart[n] = app::kUnsetFloat;
            g_FrameScanFileSettings.outlineIncrement[n] = g_FrameScanFileSettings.outlineStart[n] = app::kUnsetFloat;
        }
        g_FrameScanSettings.accelPercent = 100;
        g_ProbeDirection = 1;
    }
    void TearDown() override {
        g_SharedMemory = nullptr;
        g_DoOutlineScan = 0;
        g_FrameScanLock = 0;
        ResetDigitizeSettings();
        ResetScanFileSettings();
        ResetLaserSettings();
        ResetProbeState();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", savedFolder_.c_str());
    }

    template <class T>
    static T* Control(QWidget* dialog, int id) {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. A missing
        // control is reported and null is returned, so a caller that must not go on asserts again.
        T* control = ui::FindControlAs<T>(dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static void Click(QWidget* dialog, int id) {
        QWidget* control = ui::FindControl(dialog, id);
        ASSERT_NE(control, nullptr) << id;
        // Clicks near the left edge because check boxes and radio buttons react on their indicator
        // and label; the centre of a wide one can lie outside both.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    }
    static void TypeInto(QWidget* dialog, int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selecting all and deleting first makes the typed text replace the old content, through
        // the same key events an operator would cause.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Clicks `id` and answers the warning box that follows; its text, empty when none came.
    QString ClickExpectingBox(QWidget* dialog, int id) {
        QString text;
        // The driver has to exist before the click, since a warning box blocks Click() until
        // something answers it. If no box comes, text stays empty, which callers use as the sign
        // that the input was accepted.
        ModalDriver<QMessageBox> driver([&text](QMessageBox* box) {
            text = box->text();
            ClickBoxButton(box, QMessageBox::Ok);
        }, std::chrono::seconds(5));
        Click(dialog, id);
        QTest::qWait(20);
        return text;
    }
    // Moves through the list with the arrow keys, so the dialog sees the changes as user input.
    // The index must be one of the list's entries, because the loops end only when it is reached.
    static void SelectSplit(QWidget* dialog, int index) {
        auto* list = Control<QComboBox>(dialog, ac::kSplit);
        list->setFocus();
        while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
    }

    // Declared first so that the application exists before the other members and is destroyed
    // after them.
    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    std::vector<std::string> submitted_;
    std::string savedFolder_;
};

TEST_F(DigitizeDialogTest, AutomaticDigitizeSubmitsItsGridLine) {
    g_ScanType = 2;
    // Holds increments of 0.5 and 0.25, a length of 3 and a width of 2, which come back as I, J, Y
    // and X in the line submitted at the end.
    g_AutoDigitizeSettings = {0, 1, 0.5f, 0.25f, 3.0f, 2.0f, 0, 0.0f, 1e8f, 1};
    g_AutoDigitizeFile = "scan.stl";
    g_ProbeDepth = -2.0f;
    CAutoDigitize dialog([this](const std::string& line) { submitted_.push_back(line); });
    dialog.show();
    EXPECT_TRUE(Control<QRadioButton>(&dialog, ac::kUpDownSide)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(&dialog, ac::kRetract)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(&dialog, ac::kBottom)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(&dialog, ac::kSplit)->count(), 8);
    // The list shows the number of tiles, the square of the count per side: index 2 is 3 by 3, so
    // 9. The S word carries the count per side, index + 1.
    EXPECT_EQ(Control<QComboBox>(&dialog, ac::kSplit)->itemText(2), "9");

    EXPECT_EQ(ClickExpectingBox(&dialog, ac::kReprocess), "") << "stored 2 by 3 at 0.5, 0.25: one tile holds";
    ASSERT_EQ(submitted_.size(), 1u);
    // Reprocessing sends just the split and the file name; the grid's size and increments are left
    // out.
    EXPECT_EQ(submitted_[0], "L804 S1 N\"scan.stl\"");

    CAutoDigitize again([this](const std::string& line) { submitted_.push_back(line); });
    again.show();
    {
        // Kept in its own block so that this driver is gone before the next steps; it closes the
        // modal file dialog that Browse opens.
        ModalDriver<QFileDialog> cancel([](QFileDialog* box) { box->reject(); });
        Click(&again, ac::kBrowse);
        EXPECT_EQ(cancel.Times(), 1);
    }
    EXPECT_EQ(Control<QLineEdit>(&again, ac::kOutput)->text(), "scan.stl") << "Browse cancelled keeps the name";
    // The box accepts a second decimal point as it is typed; the value is refused only when OK
    // reads it.
    TypeInto(&again, ac::kWidth, "1.2.3");
    EXPECT_EQ(ClickExpectingBox(&again, 1), "Invalid Width.");
    TypeInto(&again, ac::kWidth, "2");
    // A width of 2 at 0.5 has 4 steps. Index 4 asks for 5 tiles per side and is refused, while
    // index 3 asks for 4 and passes.
    SelectSplit(&again, 4);
    EXPECT_EQ(ClickExpectingBox(&again, 1), "Invalid file split.  Insufficient data.");
    SelectSplit(&again, 3);
    Click(&again, ac::kFalseBottom);
    EXPECT_TRUE(Control<QLineEdit>(&again, ac::kBottom)->isEnabled());
    TypeInto(&again, ac::kBottom, "-1.5");
    // The name has to end in the extension, so containing ".stl" is not enough. The next name
    // shows that its case does not matter and is kept in the line.
    TypeInto(&again, ac::kOutput, "scan.stl.bak");
    EXPECT_EQ(ClickExpectingBox(&again, 1), "STL file extension required.");
    TypeInto(&again, ac::kOutput, "scan.STL");
    // The up-down mode turns on the retract box, which the other mode leaves disabled, and from
    // then on an empty retract is refused.
    Click(&again, ac::kUpDown);
    EXPECT_TRUE(Control<QLineEdit>(&again, ac::kRetract)->isEnabled());
    TypeInto(&again, ac::kRetract, "");
    EXPECT_EQ(ClickExpectingBox(&again, 1), "Invalid Retract.");
    TypeInto(&again, ac::kRetract, "1.5");
    EXPECT_EQ(ClickExpectingBox(&again, 1), "");
    EXPECT_EQ(again.result(), QDialog::Accepted);
    ASSERT_EQ(submitted_.size(), 2u);
    // Q is the typed retract, L the false bottom and Z the probe depth set at the start. S4 comes
    // from split index 3.
    EXPECT_EQ(submitted_[1], "L803 X2.0000 Y3.0000 Z-2.0000 I0.5000 J0.2500 Q1.5000 L-1.5000 S4 N\"scan.STL\"");
}

TEST_F(DigitizeDialogTest, ProbeTypeOneOffersOnlyUpDown) {
    g_ScanType = 1;
    g_AutoDigitizeSettings.retract = 4.0f;
    g_WorkOffset[2] = 1.0f;
    CAutoDigitize dialog([this](const std::string& line) { submitted_.push_back(line); });
    dialog.show();
    EXPECT_TRUE(Control<QRadioButton>(&dialog, ac::kUpDown)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dialog, ac::kUpDownSide)->isEnabled());
    // The box shows the retract relative to the work offset of the probe axis: 4 - 1 = 3, with
    // three decimals.
    EXPECT_EQ(Control<QLineEdit>(&dialog, ac::kRetract)->text(), "3.000");
}

TEST_F(DigitizeDialogTest, OutlineDialogSavesTheRadiusAndSubmitsL811) {
    g_OutlineScanIncrement = 0.1f;
    g_OutlineScanSettings.feed = 20.0f;
    int saves = 0;
    CEdgeScan dialog([this](const std::string& line) { submitted_.push_back(line); }, [&saves] { ++saves; });
    dialog.show();
    EXPECT_TRUE(Control<QRadioButton>(&dialog, oc::kDxf)->isChecked());
    TypeInto(&dialog, oc::kName, "edge.dxf");
    Click(&dialog, oc::kCsv);
    EXPECT_EQ(Control<QLineEdit>(&dialog, oc::kName)->text(), "") << "a type switch empties the name";
    Click(&dialog, oc::kDxf);
    // The full path puts the scan's name inside the temporary folder, and the submitted line must
    // carry it unchanged.
    const std::string name = folder_.Path() + "/EDGE.DXF";
    TypeInto(&dialog, oc::kName, QString::fromStdString(name));
    TypeInto(&dialog, oc::kDiameter, "0.25");
    // A refused feed is replaced by the stored 20, so the next OK passes without typing it again.
    TypeInto(&dialog, oc::kFeed, "x");
    EXPECT_EQ(ClickExpectingBox(&dialog, 1), "Invalid Feed Rate.");
    EXPECT_EQ(Control<QLineEdit>(&dialog, oc::kFeed)->text(), "20.000") << "the previous value is put back";
    Click(&dialog, oc::kFullTurn);
    EXPECT_EQ(ClickExpectingBox(&dialog, 1), "");
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0], "L811 I0.100 T2 N\"" + name + "\"");
    // Only the accepted OK saves; the one refused for its feed has not counted.
    EXPECT_EQ(saves, 1);
    // The dialog shows a diameter but stores a radius: 0.25 is halved to 0.125 here and doubled
    // back to 0.250 in the reopened dialog.
    EXPECT_FLOAT_EQ(g_OutlineScanSettings.stylusDiameter, 0.125f);
    EXPECT_EQ(g_OutlineScanSettings.fullTurn, 1);
    // Empty callbacks are enough, since this dialog is only constructed and read, never submitted.
    CEdgeScan reopened(nullptr, nullptr);
    EXPECT_EQ(Control<QLineEdit>(&reopened, oc::kDiameter)->text(), "0.250");
}

TEST_F(DigitizeDialogTest, FrameDialogRunsTheProgramOfTheCheckedSlices) {
    int saves = 0;
    // The third hook is the stop command; it stays empty because this test does not calibrate.
    FrameScanHooks hooks{[this](const std::string& line) { submitted_.push_back(line); }, [&saves] { ++saves; }, {}};
    CFrameScan dialog(hooks);
    dialog.show();
    EXPECT_FALSE(Control<QCheckBox>(&dialog, fc::kDoOutline)->isEnabled()) << "Scan Top: no outline";
    EXPECT_FALSE(Control<QLineEdit>(&dialog, fc::kSlicePosition1)->isEnabled());
    TypeInto(&dialog, fc::kOutput, QString::fromStdString(folder_.Path() + "/frame.csv"));
    TypeInto(&dialog, fc::kLength, "10");
    TypeInto(&dialog, fc::kWidth, "4");
    TypeInto(&dialog, fc::kSliceIncrement, "0.25");
    TypeInto(&dialog, fc::kSliceZIncrement, "0.1");
    TypeInto(&dialog, fc::kCentreZ, "0.25");
    TypeInto(&dialog, fc::kPositioningFeed, "200");
    TypeInto(&dialog, fc::kAccel, "80");
    TypeInto(&dialog, fc::kDiameter, "2");
    Click(&dialog, fc::kScanCentre);
    // Ticking a slice enables its position box and moves the focus there, so the keys can follow
    // at once. The positions become 2, 4 and 6.
    for (int n : {0, 1, 2}) {
        Click(&dialog, fc::kSliceBox1 + n);
        EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(&dialog, fc::kSlicePosition1 + n)) << n;
        QTest::keyClicks(Control<QLineEdit>(&dialog, fc::kSlicePosition1 + n), QString::number(2 * (n + 1)));
    }
    // A second click unticks slice 2. Its position box is disabled but keeps the 4, which is still
    // saved, while the program leaves the slice out.
    Click(&dialog, fc::kSliceBox1 + 1);
    EXPECT_FALSE(Control<QLineEdit>(&dialog, fc::kSlicePosition1 + 1)->isEnabled());
    // The second and third centre ranges are both given the start 2. OK refuses this and empties
    // the third start; once the third increment is emptied too, that range is unset and OK passes.
    TypeInto(&dialog, fc::kCentreInc1 + 1, "0.5");
    TypeInto(&dialog, fc::kCentreStart2, "2");
    TypeInto(&dialog, fc::kCentreInc1 + 2, "1");
    TypeInto(&dialog, fc::kCentreStart2 + 1, "2");
    EXPECT_EQ(ClickExpectingBox(&dialog, 1), "Invalid Center Scan Increment.");
    EXPECT_EQ(Control<QLineEdit>(&dialog, fc::kCentreStart2 + 1)->text(), "") << "the box is emptied";
    TypeInto(&dialog, fc::kCentreInc1 + 2, "");
    EXPECT_EQ(ClickExpectingBox(&dialog, 1), "");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0], folder_.Path() + "/FSCAN.TAP");
    std::ifstream in(folder_.Path() + "/FSCAN.TAP");
    // Despite its name, this holds the program the dialog wrote. Slices 1 and 3 must have their
    // L810 line in it, and slice 2 must not.
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(expected.find("L810 TS1.txt"), std::string::npos) << expected;
    EXPECT_EQ(expected.find("L810 TS2.txt"), std::string::npos) << expected;
    EXPECT_NE(expected.find("L810 TS3.txt"), std::string::npos) << expected;
    EXPECT_FLOAT_EQ(g_FrameScanSettings.slicePosition[1], 4.0f);
    // The typed diameter of 2 is stored as a radius of 1.
    EXPECT_FLOAT_EQ(g_FrameScanSettings.stylusDiameter, 1.0f);
}

TEST_F(DigitizeDialogTest, FrameDialogLocksAndOutlineControls) {
    // Set before the dialog is built. The lock covers the feeds, threshold, acceleration and
    // stylus values, while the dimensions of the frame stay open for input.
    g_FrameScanLock = 1;
    CFrameScan dialog(FrameScanHooks{});
    dialog.show();
    for (int id : {fc::kXYFeed, fc::kZFeed, fc::kPositioningFeed, fc::kThreshold, fc::kAccel, fc::kDiameter,
                   fc::kTrigger, fc::kClearance}) {
        EXPECT_FALSE(ui::FindControl(&dialog, id)->isEnabled()) << id;
    }
    EXPECT_TRUE(ui::FindControl(&dialog, fc::kLength)->isEnabled());
    // isVisible() is true only for a control whose window is shown, so these checks need the
    // show() above.
    EXPECT_FALSE(ui::FindControl(&dialog, fc::kMaxNegative)->isVisible());
    Click(&dialog, fc::kProbeBottom);
    EXPECT_TRUE(ui::FindControl(&dialog, fc::kMaxNegative)->isVisible());
    // The outline box is disabled under Scan Top, so the scan has to be switched to the bottom
    // before it can be ticked.
    Click(&dialog, fc::kScanBottom);
    Click(&dialog, fc::kDoOutline);
    EXPECT_TRUE(Control<QCheckBox>(&dialog, fc::kScanCentre)->isChecked()) << "the outline needs the centre scan";
    EXPECT_TRUE(ui::FindControl(&dialog, fc::kOutlineInc1)->isEnabled());
    // The dependency works both ways: ticking the outline ticks the centre scan, and unticking the
    // centre scan drops the outline and disables its increments.
    Click(&dialog, fc::kScanCentre);
    EXPECT_FALSE(Control<QCheckBox>(&dialog, fc::kDoOutline)->isChecked());
    EXPECT_FALSE(ui::FindControl(&dialog, fc::kOutlineInc1)->isEnabled());
    Click(&dialog, fc::kScanTop);
    EXPECT_FALSE(ui::FindControl(&dialog, fc::kDoOutline)->isEnabled());
}

TEST_F(DigitizeDialogTest, FrameCalibrateReadsAbortUntilTheJobEnds) {
    // Becomes the Z word of the calibration line, with three decimals.
    g_ProbeCalibrationValue = 1.25f;
    int stops = 0;
    CFrameScan dialog(FrameScanHooks{[this](const std::string& line) { submitted_.push_back(line); }, {},
                                     [&stops] { ++stops; }});
    dialog.show();
    auto* calibrate = Control<QPushButton>(&dialog, fc::kCalibrate);
    Click(&dialog, fc::kCalibrate);
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0], "L82 Z1.250");
    EXPECT_EQ(calibrate->text(), "Abort");
    // While calibrating, the same button calls the stop hook instead of submitting a second line,
    // so the count of lines stays at 1.
    Click(&dialog, fc::kCalibrate);
    EXPECT_EQ(stops, 1) << "Abort sends the stop command";
    EXPECT_EQ(submitted_.size(), 1u);
    // Called on the class without a dialog, yet it reaches the open one, so the end of the job can
    // restore the button without holding a pointer to it.
    CFrameScan::ResetCalibrateButton();
    EXPECT_EQ(calibrate->text(), "Calibrate");
    EXPECT_FALSE(dialog.Calibrating());
}

TEST_F(DigitizeDialogTest, FrameDialogTranslatesFromItsLanguageFile) {
    // Each entry maps an English text to its translation. The file is written before the dialog is
    // constructed, and the texts are already translated without show().
    folder_.Write("FRAMEDIGDLG.INI", "Frame Digitizer=Rahmen\nScan Top=Oben abtasten\n");
    CFrameScan dialog(FrameScanHooks{});
    EXPECT_EQ(dialog.windowTitle(), "Rahmen");
    EXPECT_EQ(Control<QRadioButton>(&dialog, fc::kScanTop)->text(), "Oben abtasten");
}

TEST_F(DigitizeDialogTest, AxisDialogKeepsXAndYAndLeavesThePresetWhenCancelled) {
    std::array<int, app::kDigitizeAxes> included{};
    included[0] = included[1] = 1;
    {
        CManDigAxisDlg dialog(included);
        dialog.show();
        // The label is built from the axis letter at index 2. Index 4 is disabled because only the
        // axes 0 to 3 are active.
        EXPECT_EQ(Control<QCheckBox>(&dialog, ui::kManDigAxisFirst + 2)->text(), "Z Axis");
        EXPECT_FALSE(Control<QCheckBox>(&dialog, ui::kManDigAxisFirst + 4)->isEnabled());
        Click(&dialog, ui::kManDigAxisFirst);
        EXPECT_TRUE(Control<QCheckBox>(&dialog, ui::kManDigAxisFirst)->isChecked()) << "X stays included";
        Click(&dialog, ui::kManDigAxisFirst + 3);
        // Escape must discard the click on A: the array given to the constructor is written on OK,
        // not while the boxes change.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    EXPECT_EQ(included, (std::array<int, app::kDigitizeAxes>{1, 1, 0, 0, 0, 0, 0, 0}));
    CManDigAxisDlg dialog(included);
    dialog.show();
    // The preset holds neither Z nor A, yet one click on A followed by OK gives Z in and A out.
    // Both boxes therefore start ticked, and the click removes A.
    Click(&dialog, ui::kManDigAxisFirst + 3);
    Click(&dialog, 1);
    EXPECT_EQ(included, (std::array<int, app::kDigitizeAxes>{1, 1, 1, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace uitest
