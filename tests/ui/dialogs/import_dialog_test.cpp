// The drawing import dialogs offscreen, driven by real key and mouse events: the checks
// on OK, the rotation and machine-type rules, the settings file they load and save, and
// OK, a failed conversion and Cancel with the real HPGL converter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstdio>
#include <filesystem>

#include "data/settings/settings.h"
#include "data/settings/units.h"
#include "data/texts/texts.h"
#include "platform/operator_services.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/dialogs/import_dialog.h"

namespace uitest {
namespace {

// Dialogs are opened on files in a temporary program folder, filled in by clicks and typing, and
// closed with OK or Cancel, after which the result code, the message boxes and the files on disk
// are compared. Most tests swap the conversion for a function that counts its runs and keeps the
// settings it was given, so they see what the fields turn into; the plot test uses the real
// converter. Folder, axis letters, unit and prompt are global and must be set before a dialog is
// built, since it reads them on opening.
const ImportDialogIds& kIds = kHpglImportIds;

// Holds the saved globals and the results of the counting conversion. The converted settings are
// those of the latest run and mean nothing until one has happened.
class ImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder_ = g_ProgramFolder;
        savedLetters_ = g_AxisLetters;
        savedUnit_ = g_CurrentUnit;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
        g_CurrentUnit = app::kUnitInch;
        platform::SetOperatorPrompt(&prompt_);
    }
    void TearDown() override {
        // The prompt is registered by address and belongs to the fixture, so it is unregistered
        // before the fixture goes.
        platform::SetOperatorPrompt(nullptr);
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", savedFolder_.c_str());
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", savedLetters_.c_str());
        g_CurrentUnit = savedUnit_;
    }

    // A dialog whose conversion only counts its runs and succeeds.
    std::unique_ptr<ImportDialog> CountingDialog() {
        // The function captures the fixture, so the dialog must not outlive it; the tests keep it
        // in a local. The 1 it returns comes back as the dialog's result after OK.
        auto dialog = std::make_unique<ImportDialog>(
            kIds, "HPGL to GCode Conversion", "HPGLIMPORT.POS",
            [this](import::ImportProgress*, const std::string&, const std::string&, const import::ImportSettings& s) {
                ++conversions_;
                converted_ = s;
                return 1;
            },
            folder_ / "PART.PLT", folder_ / "PART.TAP");
        dialog->show();
        return dialog;
    }

    // The old content is selected and deleted first, since typing alone would add to it. A
    // disabled field takes no input, so the option that enables it has to be clicked beforehand.
    // The assertion leaves this helper only; the calling test goes on.
    static void TypeInto(ImportDialog& dialog, int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.Control(id));
        ASSERT_NE(edit, nullptr) << id;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Click(ImportDialog& dialog, int id) {
        QWidget* control = dialog.Control(id);
        ASSERT_NE(control, nullptr) << id;
        // Check boxes and radio buttons react on their indicator and text only, and a click in the
        // middle of a wide control could miss both. Four pixels from the left edge hits the
        // indicator, and on a push button it works just as well.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    }
    static bool Checked(ImportDialog& dialog, int id) {
        // The cast is not checked, so the number must belong to a check box, radio button or push
        // button.
        return qobject_cast<QAbstractButton*>(dialog.Control(id))->isChecked();
    }

    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
    platform::RecordingOperatorPrompt prompt_;
    int conversions_ = 0;
    import::ImportSettings converted_;

private:
    std::string savedFolder_;
    std::string savedLetters_;
    int savedUnit_ = 0;
};

TEST_F(ImportDialogTest, OkChecksTheFieldsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> typed;
        std::vector<int> clicked;  // before the typing
        const char* message;       // null when accepted
    };
    // The cases sit on both sides of the limits: 99 passes and 1000 % are accepted, 100 and 1001 %
    // refused, and an angle must lie strictly between 0 and 360. A negative clearance is accepted
    // but a negative auto position is not, and its message starts with the letter of the axis
    // concerned.
    const Case cases[] = {
        {"99 passes", {{kIds.passes, "99"}}, {}, nullptr},
        {"100 passes", {{kIds.passes, "100"}}, {}, "Invalid Number of Passes."},
        {"1000 %", {{kIds.scalePercent, "1000"}}, {}, nullptr},
        {"1001 %", {{kIds.scalePercent, "1001"}}, {}, "Invalid Scaling."},
        {"angle 0", {{kIds.rotationAngle, "0"}}, {kIds.rotationOn}, "Invalid Angle."},
        {"angle 360", {{kIds.rotationAngle, "360"}}, {kIds.rotationOn}, "Invalid Angle."},
        {"angle 90", {{kIds.rotationAngle, "90"}}, {kIds.rotationOn}, nullptr},
        {"clearance -0.5", {{kIds.clearance, "-0.5"}}, {kIds.router}, nullptr},
        {"auto position -2", {{kIds.auto1, "-2"}}, {kIds.autoOn}, "X Invalid Auto Position."},
        {"second auto position", {{kIds.auto2, "2,5"}}, {kIds.autoOn}, "Y Invalid Auto Position."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted case saves its fields, and the next dialog would load them; removing the
        // file starts every case from the defaults and lets the existence checks below speak for
        // this case alone.
        std::filesystem::remove(folder_ / "HPGLIMPORT.POS");
        // Prompt and conversion counter run on through all cases, so each case compares with the
        // counts at its start.
        const size_t boxes = prompt_.Boxes().size();
        const int before = conversions_;
        auto dialog = CountingDialog();
        for (int id : c.clicked) Click(*dialog, id);
        for (const auto& [id, text] : c.typed) TypeInto(*dialog, id, text);
        Click(*dialog, 1);
        if (c.message == nullptr) {
            EXPECT_EQ(prompt_.Boxes().size(), boxes);
            EXPECT_EQ(conversions_, before + 1);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), 1);
            EXPECT_TRUE(std::filesystem::exists(folder_ / "HPGLIMPORT.POS"));
        } else {
            // A refused field gives exactly one message and stops there: no conversion, no
            // settings file, and the dialog stays open for a correction.
            ASSERT_EQ(prompt_.Boxes().size(), boxes + 1);
            EXPECT_EQ(prompt_.Boxes().back().text, c.message);
            EXPECT_EQ(prompt_.Boxes().back().caption, "Error");
            EXPECT_EQ(conversions_, before);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(std::filesystem::exists(folder_ / "HPGLIMPORT.POS"));
        }
    }
}

TEST_F(ImportDialogTest, CheckingRotationSelectsTheBoxCentre) {
    auto dialog = CountingDialog();
    EXPECT_FALSE(dialog->Control(kIds.rotationAngle)->isEnabled());
    Click(*dialog, kIds.rotationOn);
    EXPECT_TRUE(dialog->Control(kIds.rotationAngle)->isEnabled());
    for (int k = 0; k < 9; ++k) {
        // The nine centres are numbered from 1 while k counts from 0, so k == 4 is centre 5, the
        // middle one.
        EXPECT_EQ(Checked(*dialog, kIds.firstCentre + k), k == 4) << "centre " << k + 1;
        EXPECT_TRUE(dialog->Control(kIds.firstCentre + k)->isEnabled());
    }
    Click(*dialog, kIds.firstCentre + 6);
    EXPECT_TRUE(Checked(*dialog, kIds.firstCentre + 6));
    EXPECT_FALSE(Checked(*dialog, kIds.firstCentre + 4));
    TypeInto(*dialog, kIds.rotationAngle, "30");
    Click(*dialog, 1);
    // Button firstCentre + 6 is the seventh, and the settings carry the number counted from 1, so
    // 7.
    EXPECT_EQ(converted_.rotationCentre, 7);
    EXPECT_FLOAT_EQ(converted_.rotationAngle, 30.0f);
}

TEST_F(ImportDialogTest, MachineTypesEnableTheirFieldsWhichAreStillCheckedAndSaved) {
    auto dialog = CountingDialog();
    const int routerFields[] = {kIds.clearance, kIds.cutDepth, kIds.feedZ};
    EXPECT_TRUE(Checked(*dialog, kIds.other));
    for (int id : routerFields) EXPECT_FALSE(dialog->Control(id)->isEnabled());
    Click(*dialog, kIds.router);
    for (int id : routerFields) EXPECT_TRUE(dialog->Control(id)->isEnabled());
    // The bad text is typed while Router has the field enabled and stays there when Laser disables
    // it. OK still refuses it, so a disabled field can hold up the import.
    TypeInto(*dialog, kIds.clearance, "x1");
    Click(*dialog, kIds.laser);
    for (int id : routerFields) EXPECT_FALSE(dialog->Control(id)->isEnabled());
    Click(*dialog, 1);
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(prompt_.Boxes().back().text, "Invalid Clearance Height.");
    // The field can only be corrected after Router has enabled it again; the dialog is still the
    // same one, left open by the refusal.
    Click(*dialog, kIds.router);
    TypeInto(*dialog, kIds.clearance, "0.25");
    Click(*dialog, kIds.other);
    Click(*dialog, 1);
    EXPECT_EQ(dialog->result(), 1);
    const std::string saved = testing_support::ReadAll(folder_ / "HPGLIMPORT.POS");
    // The clearance is saved although the chosen machine type does not use it, with six decimals:
    // 0.25 becomes 0.250000. The unit is inch here, so the number itself is unchanged.
    EXPECT_NE(saved.find("CLEAR=0.250000\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MACHINE=0\n"), std::string::npos) << saved;
}

TEST_F(ImportDialogTest, OpensWithTheStoredSettingsInTheUnitInForce) {
    // The scale is stored as a factor, so 1.5000 shows as 150 percent in both the field and the
    // spin box. Lengths are stored in inches whatever the unit in force: 0.5 * 25.4 gives the
    // 12.7000 shown in millimetres. The start command is upper-cased on loading.
    folder_.Write("HPGLIMPORT.POS", "SCALEPERCENT=1.5000\nCLEAR=0.5\nSTARTMAC=m3 s1000\nROTCENTER=3\nMACHINE=1\n");
    g_CurrentUnit = app::kUnitMillimetre;
    auto dialog = CountingDialog();
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(kIds.scalePercent))->text(), "150");
    EXPECT_EQ(qobject_cast<QSpinBox*>(dialog->Control(kIds.scaleSpin))->value(), 150);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(kIds.clearance))->text(), "12.7000");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Control(kIds.startCommand))->text(), "M3 S1000");
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(kIds.clearanceUnit))->text(), "(mm.)");
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(kIds.feedXYUnit))->text(), "(mm./min)");
    // The label takes the second of the axis letters set in SetUp, "XYZ".
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->Control(kIds.axis2))->text(), "Y:");
    // No line of the stored file switches rotation on by itself; a stored centre, here 3, is
    // enough to tick the box and select the third button.
    EXPECT_TRUE(Checked(*dialog, kIds.rotationOn));
    EXPECT_TRUE(Checked(*dialog, kIds.firstCentre + 2));
    EXPECT_TRUE(Checked(*dialog, kIds.router));
    EXPECT_TRUE(dialog->Control(kIds.clearance)->isEnabled());
    EXPECT_FALSE(dialog->Control(kIds.auto1)->isEnabled());
}

TEST_F(ImportDialogTest, OkConvertsThePlotFailsWithMinusOneAndCancelChangesNothing) {
    // A plotter unit is 0.025 mm, so 1016 units make 25.4 mm, one inch. The pen goes down to
    // (1016,0) and on to (1016,1016), which gives the line to X1.0000 Y1.0000 looked for below.
    folder_.Write("PART.PLT", "IN;SP1;PU0,0;PD1016,0,1016,1016;PU;");
    {
        CHpglImportDlg dialog(folder_ / "PART.PLT", folder_ / "PART.TAP");
        dialog.show();
        Click(dialog, 1);
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_NE(testing_support::ReadAll(folder_ / "PART.TAP").find("G1 X1.0000 Y1.0000\n"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(folder_ / "HPGLIMPORT.POS"));
    }
    {
        // The run before this one saved the file; without the removal the later check would pass
        // on that old copy.
        std::filesystem::remove(folder_ / "HPGLIMPORT.POS");
        CHpglImportDlg dialog(folder_ / "MISSING.PLT", folder_ / "MISSING.TAP");
        dialog.show();
        Click(dialog, 1);
        // The failure closes the dialog too, so a caller has three results to tell apart: 1 for
        // converted, -1 for failed and 0 for cancelled.
        EXPECT_EQ(dialog.result(), -1);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "MISSING.TAP"));
        EXPECT_TRUE(std::filesystem::exists(folder_ / "HPGLIMPORT.POS")) << "saved before the conversion";
    }
    {
        std::filesystem::remove(folder_ / "HPGLIMPORT.POS");
        std::filesystem::remove(folder_ / "PART.TAP");
        CHpglImportDlg dialog(folder_ / "PART.PLT", folder_ / "PART.TAP");
        dialog.show();
        Click(dialog, 2);
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "PART.TAP"));
        EXPECT_FALSE(std::filesystem::exists(folder_ / "HPGLIMPORT.POS"));
    }
}

TEST_F(ImportDialogTest, BothDialogsReadTheImportLanguageFileOnOpening) {
    // The umlauts are written as UTF-8 bytes. A hex escape swallows every hex digit after it, so a
    // word where one of the letters a to f follows the escape would need its literal split; here
    // "s" and "n" end it.
    folder_.Write("LANGUAGE/IMPORTDLG.INI",
                  "DXF to GCode Conversion=DXF nach G-Code\nHPGL to GCode Conversion=HPGL nach G-Code\n"
                  "Router=Fr\xC3\xA4se\nNumber of Passes:=Durchg\xC3\xA4nge:\n");
    // An exclusion left by another dialog does not hold here.
    ExcludeFromTranslation(kDxfImportIds.router, 0);
    CDxfImportDlg dxf(folder_ / "PART.DXF", folder_ / "PART.TAP");
    EXPECT_EQ(dxf.windowTitle(), "DXF nach G-Code");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(dxf.Control(kDxfImportIds.router))->text(), QString::fromUtf8("Fr\xC3\xA4se"));
    CHpglImportDlg hpgl(folder_ / "PART.PLT", folder_ / "PART.TAP");
    EXPECT_EQ(hpgl.windowTitle(), "HPGL nach G-Code");
    // The caption label is looked for by its text among all labels, so its position in the dialog
    // does not matter.
    bool found = false;
    for (const QLabel* label : hpgl.findChildren<QLabel*>()) found |= label->text() == QString::fromUtf8("Durchg\xC3\xA4nge:");
    EXPECT_TRUE(found);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(hpgl.Control(kHpglImportIds.laser))->text(), "Laser") << "no entry: as built";
    ExcludeFromTranslation(0, 1);
}

}  // namespace
}  // namespace uitest
