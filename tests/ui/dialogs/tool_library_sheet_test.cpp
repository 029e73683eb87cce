// The Tool Library page in the running controller, typed into as the operator does: the
// diameter rule, the negated heights, the loaded tool's offsets, and library files saved
// under a new name and loaded back through the user data files' reader and writer.
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>

#include "data/settings/current_tools.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/positions.h"
#include "ui/positions_fixture.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/position_pages.h"
#include "ui/dialogs/position_sheets.h"
#include "ui/dialogs/tool_library_page.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;
using testing_support::ReadAll;

// Adds a helper that reads a library field by id, and clears the changer and the current tool,
// which the first test sets, before the base fixture takes itself down.
class ToolLibraryTest : public PositionsTest {
protected:
    void TearDown() override {
        g_ToolChangers[0] = {};
        g_CurrentTool[0] = 0;
        PositionsTest::TearDown();
    }
    static std::string Text(CSposPageToolLib* page, int id) { return page->Field(id)->text().toStdString(); }
};

TEST_F(ToolLibraryTest, TypedDiametersFollowTheRuleAndTheLoadedToolTakesItsHeight) {
    // Changer 1 holds tool 1 and reads its offsets from the library, on axis Z.
    g_ToolChangers[0].axis = 2;
    g_ToolChangers[0].m = 1;
    g_CurrentTool[0] = 1;
    std::vector<std::string> seen;
    ModalDriver<CViewStoolSheet> driver([&](CViewStoolSheet* sheet) {
        sheet->resize(560, 420);
        CSposPageToolLib* page = sheet->LibraryPage();
        EXPECT_EQ(sheet->Tabs()->currentWidget(), page);
        // Notes the actual diameter and the compensation after each entry, since typing in one
        // field rewrites the others.
        auto record = [&] { seen.push_back(Text(page, ui::kToolActual) + "|" + Text(page, ui::kToolCompensation)); };
        // A nominal diameter of 10 sets the actual one to 10 and the compensation to 0.
        TypeInto(page->Field(ui::kToolNominal), "10");
        record();
        // Half the difference in diameter becomes the compensation: (10.5 - 10) / 2 = 0.25.
        TypeInto(page->Field(ui::kToolActual), "10.5");
        record();
        // The rule also runs backwards: 10 + 2 * 0.5 gives an actual diameter of 11.
        TypeInto(page->Field(ui::kToolCompensation), "0.5");
        record();
        // Without a nominal diameter there is nothing to reckon from, so both other fields go
        // blank and the note is a bare bar.
        TypeInto(page->Field(ui::kToolNominal), "");
        record();
        TypeInto(page->Field(ui::kToolNominal), "6");
        TypeInto(page->Field(ui::kToolHeightOffset), "2");
        TypeInto(page->Field(ui::kToolHeight), "5");
        TypeInto(page->Field(ui::kToolDescription), "Endmill", false);
        SavePicture(sheet, "tool_library.png");
        Click(sheet, 1);
    });
    ClickMenu(cmd::kToolLibrary);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"10.0000|0.0000", "10.5000|0.2500", "11.0000|0.5000", "|"}));
    const PositionRecord& tool = g_PositionRecords[ToolRecordIndex(1)];
    EXPECT_FLOAT_EQ(tool.heightOffset, -2.0f) << "stored negated";
    EXPECT_FLOAT_EQ(tool.toolHeight, -5.0f);
    EXPECT_EQ(std::string(tool.name).substr(0, 11), "T1 Endmill ");
    // Both heights are stored negated, so -5 and -2 add up to -7. Tool 1 is the loaded one, so the
    // sum reaches the Z work offset without a tool change.
    EXPECT_FLOAT_EQ(g_WorkShifts[2][0], -7.0f) << "tool height plus height offset";
    EXPECT_FLOAT_EQ(g_WorkOffset[2], -7.0f);
    EXPECT_NE(ReadAll(folder_ / "machine/SPOS.POS").find("TC=N\"T1 Endmill"), std::string::npos);
}

TEST_F(ToolLibraryTest, SaveToANewNameAndLoadBackAndOnlyTlsFilesAreWritten) {
    std::string refused, question, libraryShown;
    ModalDriver<CViewStoolSheet> driver([&](CViewStoolSheet* sheet) {
        CSposPageToolLib* page = sheet->LibraryPage();
        TypeInto(page->Field(ui::kToolNominal), "10");
        TypeInto(page->Field(ui::kToolHeightOffset), "2");
        {
            // Each driver lives in its own block, so it is gone before the next dialog of the same
            // class opens.
            ModalDriver<QFileDialog> files([](QFileDialog* dialog) { TypeFileName(dialog, "lib1.tls"); });
            Click(page, ui::kToolSave);
        }
        libraryShown = ui::FindControlAs<QLabel>(page, ui::kToolLibraryName)->text().toStdString();
        {
            // One click on Save opens two dialogs in turn, the file dialog and then the refusal,
            // so both drivers must be waiting beforehand.
            ModalDriver<QFileDialog> files([](QFileDialog* dialog) { TypeFileName(dialog, "lib2.txt"); });
            ModalDriver<QMessageBox> box([&](QMessageBox* b) {
                refused = b->text().toStdString();
                ClickBoxButton(b, QMessageBox::Ok);
            });
            Click(page, ui::kToolSave);
        }
        // Makes the fields differ from the saved library. That brings up the question on loading,
        // and a diameter back at 10 then proves that the file was read.
        TypeInto(page->Field(ui::kToolNominal), "3");
        TypeInto(page->Field(ui::kToolHeightOffset), "");
        {
            ModalDriver<QMessageBox> box([&](QMessageBox* b) {
                question = b->text().toStdString();
                // No goes on with the load and drops the edits, without writing them to the old
                // library first.
                ClickBoxButton(b, QMessageBox::No);
            });
            ModalDriver<QFileDialog> files([](QFileDialog* dialog) { TypeFileName(dialog, "lib1.tls"); });
            Click(page, ui::kToolLoad);
        }
        Click(sheet, 1);
    });
    ClickMenu(cmd::kToolLibrary);
    ASSERT_EQ(driver.Times(), 1);
    // Read after the whole session, so finding D10.0000 rather than 3 also shows that the answer
    // No did not write the edits out.
    const std::string library = ReadAll(folder_ / "machine/lib1.tls");
    EXPECT_NE(library.find("TOOL=N\"T1"), std::string::npos) << library;
    // The file holds the height offset as 2 while the record holds -2, so the sign turns both on
    // saving and on loading.
    EXPECT_NE(library.find(" D10.0000 A10.0000 O2.0000"), std::string::npos) << "the height offset written as typed";
    EXPECT_NE(libraryShown.find("lib1.tls"), std::string::npos);
    EXPECT_EQ(refused, "TLS file extension required.");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine/lib2.txt"));
    EXPECT_EQ(question, "Save current libary file?");
    const PositionRecord& tool = g_PositionRecords[ToolRecordIndex(1)];
    EXPECT_FLOAT_EQ(tool.nominalDiameter, 10.0f) << "loaded back";
    EXPECT_FLOAT_EQ(tool.heightOffset, -2.0f);
    EXPECT_EQ(ReadAll(folder_ / "machine/lib1.tls"), library) << "No kept the file as it was";
    // The positions file also remembers which library was last in use.
    EXPECT_NE(ReadAll(folder_ / "machine/SPOS.POS").find("LASTLIB="), std::string::npos);
}

TEST_F(ToolLibraryTest, ToolPositionsFollowTheLockLetter) {
    bool editable = false;
    ModalDriver<CViewStoolSheet> driver([&](CViewStoolSheet* sheet) {
        // Joined with and, so true means that the axis field and the button are both enabled.
        editable = sheet->ToolsPage()->AxisEdit(0)->isEnabled() &&
                   ui::FindControl(sheet->ToolsPage(), ui::kPosGetPos)->isEnabled();
        Click(sheet, 1);
    });
    ClickMenu(cmd::kToolPositions);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_TRUE(editable);
    g_PositionSheetL = 1;
    // Arms the same driver for a second opening. The flag is still true from the first, so the
    // last check fails if this function does not run.
    driver.Rearm([&](CViewStoolSheet* sheet) {
        // Joined with or this time, so false means that both controls are locked.
        editable = sheet->ToolsPage()->AxisEdit(0)->isEnabled() ||
                   ui::FindControl(sheet->ToolsPage(), ui::kPosGetPos)->isEnabled();
        Click(sheet, 1);
    });
    ClickMenu(cmd::kToolPositions);
    EXPECT_FALSE(editable);
    g_PositionSheetL = 0;
}

}  // namespace
}  // namespace uitest
