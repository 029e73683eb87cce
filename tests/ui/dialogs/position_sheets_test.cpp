// The Positions and Home Positions sheet and the stored-positions strip in the running
// controller: names shown without their labels and stored back, a Go To that ends the
// sheet with its record and moves there on the engine, and the strip's entries.
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "ui/positions_fixture.h"
#include "tests/platform/temp_folder.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/dialogs/position_sheet_rules.h"
#include "ui/dialogs/position_pages.h"
#include "ui/dialogs/position_sheets.h"
#include "ui/panels/positions_strip.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;
using testing_support::ReadAll;

// Sets up 11 positions, 3 homes and 4 tools. Eleven positions give labels of both one and two
// digits, so a label cut at a fixed width would show up in the names.
class PositionNamesTest : public PositionsTest {
protected:
    std::string PositionsSetting() const override { return "P11 H3 T4"; }
};

TEST_F(PositionNamesTest, NamesShowWithoutLabelsAndStoreBackWithOneBlank) {
    ASSERT_NE(g_PositionRecords, nullptr);
    // Records count from 1 while list rows count from 0, so records 9, 10 and 11 are rows 8, 9 and
    // 10 below.
    uicore::StoreRecordText(g_PositionRecords[9], 'P', 9, "Nine");
    uicore::StoreRecordText(g_PositionRecords[10], 'P', 10, "Ten");
    uicore::StoreRecordText(g_PositionRecords[11], 'P', 11, "Eleven");
    std::vector<std::string> shown;
    // The driver has to exist before the menu click. The sheet is modal, so this function works it
    // from inside the sheet's own event loop and must close it for the click to return.
    ModalDriver<CViewSposSheet> driver([&](CViewSposSheet* sheet) {
        sheet->resize(480, 360);
        CSposPage* page = sheet->PositionsPage();
        for (int row : {8, 9, 10}) {
            ClickRow(page->List(), row);
            shown.push_back(page->NameEdit()->text().toStdString());
        }
        TypeInto(page->NameEdit(), "Elf", false);
        TypeInto(page->AxisEdit(0), "12.5", false);
        // Leaving the edited row before OK makes the typed name and X value survive a change of
        // selection, not just the closing of the sheet.
        ClickRow(page->List(), 8);
        SavePicture(sheet, "positions_sheet.png");
        Click(sheet, 1);
    });
    ClickMenu(cmd::kPositions);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Nine", "Ten", "Eleven"}));
    // The blank after the name is part of the comparison, so a leftover character from a longer
    // name or a doubled label would fail.
    EXPECT_EQ(RecordText(9).substr(0, 8), "P9 Nine ");
    EXPECT_EQ(RecordText(10).substr(0, 8), "P10 Ten ");
    EXPECT_EQ(RecordText(11).substr(0, 8), "P11 Elf ");
    // For P11 that is 3 characters of label, 1 blank and 34 of name, 38 in all.
    EXPECT_EQ(RecordText(11).size(), 38u) << "label, one blank, the name padded to 34";
    EXPECT_FLOAT_EQ(g_PositionRecords[11].axis[0], 12.5f);
    EXPECT_FLOAT_EQ(g_PositionRecords[11].axis[1], uicore::kUnsetValue) << "an empty field stays unset";
    const std::string file = ReadAll(folder_ / "machine/SPOS.POS");
    EXPECT_NE(file.find("ABS=N\"P11 Elf"), std::string::npos) << file;
    EXPECT_NE(file.find("X12.5000"), std::string::npos) << "OK saves SPOS.POS";
}

// With 4 positions ahead of them, the 3 homes are records 5 to 7, so the third home is row 2 of
// its list and H3 on the command line.
class HomeGoToTest : public PositionsTest {
protected:
    std::string PositionsSetting() const override { return "P4 H3 T2"; }
};

TEST_F(HomeGoToTest, GoToOnTheThirdHomeEndsWith17AndMovesThereOnTheEngine) {
    // Brings the machine to X 1.5 first, so that Get Pos has a position other than zero to read.
    Edit()->setText("G0 X1.5");
    Key(Qt::Key_Return);
    ASSERT_TRUE(JobsDone());
    // Set only after the move has finished. Get Pos on a home then gives 1.5 - 0.5 = 1.0.
    g_WorkOffset[0] = 0.5f;
    g_PositionSheetW = 1;
    int result = 0;
    std::string question, afterNo, afterYes;
    ModalDriver<CViewSposSheet> driver([&](CViewSposSheet* sheet) {
        // The result code is caught from the signal while the sheet still exists, because the menu
        // command gives the test no access to it afterwards.
        QObject::connect(sheet, &QDialog::finished, [&](int r) { result = r; });
        CSposPage* page = sheet->HomesPage();
        EXPECT_EQ(sheet->Tabs()->currentWidget(), page);
        ClickRow(page->List(), 2);
        // No comes first, while the field is still blank. In the other order, the value filled in
        // by Yes would hide whether No left the field alone.
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            // A fresh driver for each answer, in place before the click, because Get Pos does not
            // return until its question is answered.
            ModalDriver<QMessageBox> box([&](QMessageBox* b) {
                question = b->windowTitle().toStdString() + "|" + b->text().toStdString();
                ClickBoxButton(b, answer);
            });
            Click(page, ui::kPosGetPos);
            (answer == QMessageBox::No ? afterNo : afterYes) = page->AxisEdit(0)->text().toStdString();
        }
        // These values replace the ones from Get Pos. The engine should end at 5 + 0.5 = 5.5 in X
        // and, with no offset in Y, at 6.0.
        TypeInto(page->AxisEdit(0), "5", false);
        TypeInto(page->AxisEdit(1), "6", false);
        Click(page, ui::kPosGoTo);
    });
    ClickMenu(cmd::kHomePositions);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(question, "Overwrite positions?|Are you sure?");
    EXPECT_EQ(afterNo, "") << "No leaves the fields";
    EXPECT_EQ(afterYes, "1.0000") << "a home: machine position less the work offset";
    EXPECT_EQ(result, 17);
    // The move starts from the ended sheet, so the step counts mean something only once the job is
    // done.
    ASSERT_TRUE(JobsDone());
    EXPECT_EQ(NewestHistoryEntry(), "G0 H3");
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 5.5), 1) << "home X 5 over the work offset";
    EXPECT_NEAR(EngineSteps(1), StepsFor(1, 6.0), 1);
    g_WorkOffset[0] = 0.0f;
    g_PositionSheetW = 0;
    // Saved coordinates carry four decimals, so X5.0000 would be in the file had the edit been
    // written.
    EXPECT_EQ(ReadAll(folder_ / "machine/SPOS.POS").find("X5.0000"), std::string::npos)
        << "Go To keeps the edit in memory only";
}

// The records run positions, homes, tools: 1 to 4 are positions, 5 and 6 homes, 7 and 8 tools.
// Home 2 is therefore record 6.
class PositionsStripTest : public PositionsTest {
protected:
    std::string PositionsSetting() const override { return "P4 H2 T2"; }
};

TEST_F(PositionsStripTest, EntriesSubmitTheirLinesAndEditOpensTheSheetThere) {
    CCncPositionsDisp* strip = Frame()->View()->PositionsStrip();
    ASSERT_NE(strip, nullptr);
    // Gives every position its own X, so each Go has a different target to reach.
    for (int record = 1; record <= 4; ++record) g_PositionRecords[record].axis[0] = static_cast<float>(record);
    g_PositionRecords[6].axis[0] = 2.5f;
    uicore::StoreRecordText(g_PositionRecords[6], 'H', 2, "Corner");
    // The records were changed directly in memory. Saving them is what makes the strip fill its
    // list again with the new name.
    g_Positions.SavePositions();
    // 4 positions and 2 homes make 6 entries; the 2 tools are left out.
    ASSERT_EQ(strip->Combo()->count(), 6) << "positions and homes";
    EXPECT_TRUE(strip->Combo()->itemText(5).startsWith("H2 Corner")) << "refilled by the save";
    // A position is reached with G53 and its P number, a home with G0 and its H number, which
    // starts again at 1 after the positions.
    const std::vector<std::string> lines = {"G53 P1", "G53 P2", "G53 P3", "G53 P4", "G0 H1", "G0 H2"};
    for (int index = 0; index < 6; ++index) {
        ChooseEntry(strip->Combo(), index);
        QTest::mouseClick(strip->GoButton(), Qt::LeftButton);
        // Each move must finish before the next entry is submitted, so the newest history line
        // belongs to this entry.
        ASSERT_TRUE(JobsDone());
        EXPECT_EQ(NewestHistoryEntry(), lines[index]);
    }
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 2.5), 1) << "the last Go reached home 2";

    int selected = -1;
    ModalDriver<CViewSposSheet> driver([&](CViewSposSheet* sheet) {
        selected = sheet->HomesPage()->List()->currentRow();
        Click(sheet, 1);
    });
    // Entry 5 less the 4 positions is row 1 of the homes list, the row the sheet should open on.
    ChooseEntry(strip->Combo(), 5);
    QTest::mouseClick(strip->EditButton(), Qt::LeftButton);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(selected, 1) << "the second home";
    // The strip hands its choice to the sheet through the view. It goes back to 0 after use, so a
    // later opening from the menu does not jump to this home.
    EXPECT_EQ(Frame()->View()->Chosen().home, 0) << "used once";
    EXPECT_EQ(strip->Combo()->currentIndex(), 5) << "the strip keeps its selection through the save";
    SavePicture(Frame(), "positions_strip.png");
}

}  // namespace
}  // namespace uitest
