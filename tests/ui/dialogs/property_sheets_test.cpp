// The Properties and Simulation sheets in the running controller: a row per axis, Off for
// an unset limit, and after a real Simulate pass of a corpus file its status, a minimum
// beyond its soft limit in red, and the unit chosen on one page shown on the other and
// kept over a restart.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <filesystem>

#include "data/settings/settings_runtime.h"
#include "ui/job_info_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/property_sheets.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// Asks whether the control would be visible if the page were, so it also works for a page behind
// another tab. An id without a control counts as not shown.
bool Shown(QWidget* page, int id) {
    QWidget* control = ui::FindControl(page, id);
    return control != nullptr && control->isVisibleTo(page);
}

// Reads the colour from the disabled group of the palette, so a field has to carry its red there
// to be noticed. The id must exist on the page, as the pointer is used unchecked.
QColor TextColour(QWidget* page, int id) {
    return ui::FindControl(page, id)->palette().color(QPalette::Disabled, QPalette::Text);
}

using PropertySheetsTest = JobInfoTest;

TEST_F(PropertySheetsTest, TheLimitsPageShowsARowPerAxisAndOffWhereUnset) {
    // Only X gets a lower bound here, which leaves Y as the example of an unset one.
    Start("LOBOUND=X-5\n");
    // Starts at -1 so that a sheet that never opened cannot be taken for one with no rows.
    int rows = -1;
    ModalDriver<CViewPropSheet> driver([&](CViewPropSheet* sheet) {
        EXPECT_EQ(sheet->Tabs()->currentIndex(), 2);
        QWidget* limits = sheet->Tabs()->widget(2);
        rows = 0;
        // There are 8 axis slots with consecutive ids; the rows of axes that the machine does not
        // have stay hidden, leaving 3.
        for (int i = 0; i < 8; ++i) rows += Shown(limits, ui::kPropLimits[0] + i) ? 1 : 0;
        // The limit columns start 8 ids apart, at 56, 64, 72 and 80, and the axis number is added
        // within a column. So 56 + 2 is Z in the first column and 72 + 1 is Y in the third.
        EXPECT_EQ(SheetFieldText(limits, 56), "0.000");
        EXPECT_EQ(SheetFieldText(limits, 56 + 2), "-100.000");
        EXPECT_EQ(SheetFieldText(limits, 64), "600.000");
        EXPECT_EQ(SheetFieldText(limits, 72), "-5.000");
        EXPECT_EQ(SheetFieldText(limits, 72 + 1), "Off");
        EXPECT_EQ(SheetFieldText(limits, 80), "Off");
        EXPECT_EQ(SheetFieldText(sheet->Tabs()->widget(0), 32), QString::number(g_StepsPerUnit[0], 'f', 3));
        EXPECT_EQ(SheetFieldText(sheet->Tabs()->widget(1), 88 + 2), "18000.0");
        SavePicture(sheet, "properties_sheet.png");
        sheet->accept();
    });
    ASSERT_TRUE(Frame()->RunCommand(cmd::kLimits));
    // Events are pumped until the driver has run, so the test does not rely on the sheet having
    // opened by the time the command returns.
    ASSERT_TRUE(ProcessEventsUntil([&] { return driver.Times() == 1; }));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(rows, 3);
}

TEST_F(PropertySheetsTest, ARealSimulatePassShowsItsResultInTheChosenUnit) {
    // The soft limit for X is put at 2, above the 0 that the arc file reaches, so that exactly
    // this minimum has to turn red.
    Start("LOLIM=X2 Y0 Z-100\n");
    std::filesystem::copy_file(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/corpus/gcode/cncjs-g2-arc.gcode",
                               folder_ / "machine/arc.nc");
    // Unit 2 shows millimetres. Starting from it makes the later change to inches, stored as 0,
    // visible.
    g_SimulationUnit = 2;
    QString status, localMax, absoluteMax;
    // The colour and unit flags start opposite to what is expected, so the checks fail if the
    // driver never runs.
    bool minimumRed = false, maximumRed = true, localInches = false;
    ModalDriver<CViewSimSheet> driver([&](CViewSimSheet* sheet) {
        QWidget* absolute = sheet->Tabs()->widget(0);
        status = SheetFieldText(absolute, ui::kSimStatus);
        EXPECT_EQ(SheetFieldText(absolute, ui::kSimFileName), "ARC.NC") << "the job name as the job runner keeps it";
        EXPECT_TRUE(Shown(absolute, ui::kSimMin + 2));
        EXPECT_FALSE(Shown(absolute, ui::kSimMin + 3)) << "three axes, three rows";
        EXPECT_EQ(SheetFieldText(absolute, ui::kSimMin + 2), "0.000");
        // G21 reads centimetres on this controller (G22 millimetres): 50 becomes 500 mm.
        EXPECT_EQ(SheetFieldText(absolute, ui::kSimMax + 1), "500.000");
        EXPECT_EQ(SheetFieldText(absolute, ui::kSimSize + 2), "500.000");
        EXPECT_EQ(TextColour(absolute, ui::kSimMax + 2), QColor(200, 0, 0)) << "Z passes its high limit at 50";
        // The colours are taken before the unit changes. X runs from 0 to 500 against limits of 2
        // and 600, so its minimum is red and its maximum is not.
        minimumRed = TextColour(absolute, ui::kSimMin) == QColor(200, 0, 0);
        maximumRed = TextColour(absolute, ui::kSimMax) == QColor(200, 0, 0);
        SavePicture(sheet, "simulation_sheet.png");
        QTest::mouseClick(ui::FindControlAs<QRadioButton>(absolute, ui::kSimInches), Qt::LeftButton);
        absoluteMax = SheetFieldText(absolute, ui::kSimMax);
        // The unit was clicked on the absolute page only, so what the local page shows must come
        // from the shared setting.
        sheet->Tabs()->setCurrentIndex(1);
        QWidget* local = sheet->Tabs()->widget(1);
        localInches = ui::FindControlAs<QRadioButton>(local, ui::kSimInches)->isChecked();
        localMax = SheetFieldText(local, ui::kSimMax);
        SavePicture(sheet, "simulation_sheet_local.png");
        sheet->accept();
    });
    // Has to be set before the file is run, as it turns the run into a simulation whose end opens
    // the sheet.
    g_PreviewMode = 1;
    TypeAndRun("arc.nc");
    ASSERT_TRUE(ProcessEventsUntil([&] { return driver.Times() == 1; })) << "the pass's end opens the sheet";
    ASSERT_TRUE(JobsDone());
    EXPECT_EQ(status, "No Errors, Simulated 10 Lines");
    EXPECT_TRUE(minimumRed) << "X reaches 0, below the soft limit at 2";
    EXPECT_FALSE(maximumRed);
    // 500 / 25.4 = 19.685.
    EXPECT_EQ(absoluteMax, "19.685") << "500 mm in inches";
    EXPECT_TRUE(localInches);
    EXPECT_EQ(localMax, "19.685");
    EXPECT_EQ(g_SimulationUnit, 0);

    Restart();
    EXPECT_EQ(g_SimulationUnit, 0) << "SIMUNIT= kept the unit";
}

}  // namespace
}  // namespace uitest
