// The position sheets' pages and the restart, set-local and position information dialogs
// each read their own language file from the program folder when they open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "motion/file_restart.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/position_pages.h"
#include "ui/dialogs/position_sheets.h"
#include "ui/dialogs/restart_dialog.h"
#include "ui/dialogs/set_local_dialog.h"
#include "ui/dialogs/tool_library_page.h"
#include "ui/dialogs/view_positions_dialog.h"

namespace uitest {
namespace {

// Points the global program folder at a temporary folder, so each dialog finds the language files
// that a test writes there. The guard member comes first because Qt widgets need an application
// object before they are built.
class PositionDialogsLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_FileRestart.Reset();
    }
    void TearDown() override {
        // The path is a process-wide buffer and outlives the folder member, so it is emptied to
        // keep later tests from looking there.
        g_ProgramFolder[0] = '\0';
        ExcludeFromTranslation(0, 1);
    }
    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
};

// Searches nested children too and compares the whole text, so a trailing colon has to match. A
// hidden label also counts.
bool HasLabel(const QWidget* window, const char* text) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() == text) return true;
    }
    return false;
}

TEST_F(PositionDialogsLanguageTest, EachDialogTakesItsOwnFile) {
    // Each line maps the English text to its translation, and the colon is part of the key. No two
    // files share a key, so a translated text shows which file was read.
    folder_.Write("LANGUAGE/POSDLG.INI", "Position Name:=Name der Position:\nGo To=Anfahren\n");
    folder_.Write("LANGUAGE/TOOLDLG.INI", "Tools:=Werkzeuge:\nGet Pos=Position holen\n");
    folder_.Write("LANGUAGE/RESTARTDLG.INI", "Restart Setup=Neustart\nOptions=Optionen\nWait for user=Warten\n");
    folder_.Write("LANGUAGE/SETLOCALDLG.INI", "Set Local Coordinates=Lokale Koordinaten\nClear All=Alle leeren\n");
    folder_.Write("LANGUAGE/VIEWPOS.INI", "View Position Information=Positionen\nWorkspace=Werkstueck\n");
    {
        // The last argument picks the page the sheet opens on: 0 here, and 1 for the tool library
        // below.
        CViewSposSheet sheet("Positions", nullptr, 0);
        EXPECT_TRUE(HasLabel(sheet.PositionsPage(), "Name der Position:"));
        EXPECT_EQ(ui::FindControlAs<QPushButton>(sheet.PositionsPage(), ui::kPosGoTo)->text(), "Anfahren");
        EXPECT_TRUE(HasLabel(sheet.HomesPage(), "Position Name:")) << "a page translates when it first shows";
        // Changing the tab shows the homes page, which takes its texts from the same POSDLG.INI as
        // the first page.
        sheet.Tabs()->setCurrentIndex(1);
        EXPECT_TRUE(HasLabel(sheet.HomesPage(), "Name der Position:"));
    }
    {
        CViewStoolSheet sheet("Tools", nullptr, 1);
        EXPECT_TRUE(HasLabel(sheet.LibraryPage(), "Werkzeuge:"));
        sheet.Tabs()->setCurrentIndex(0);
        // Get Pos is translated in TOOLDLG.INI alone, so this shows that the tool positions page
        // reads the tool file although its button id is shared with the position pages.
        EXPECT_EQ(ui::FindControlAs<QPushButton>(sheet.ToolsPage(), ui::kPosGetPos)->text(), "Position holen");
    }
    {
        CRestartDlg dialog({});
        EXPECT_EQ(dialog.windowTitle(), "Neustart");
        EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Optionen");
        // The text is read as a Qt property, so the check does not depend on the widget class
        // behind the id.
        EXPECT_EQ(ui::FindControl(&dialog, ui::kRestartWait)->property("text").toString(), "Warten");
        EXPECT_EQ(dialog.LineEdit()->text(), "1") << "no records: line 1";
        EXPECT_FALSE(dialog.UseSavedBox()->isEnabled());
    }
    {
        CSetLocalDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), "Lokale Koordinaten");
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, ui::kLocalClearAll)->text(), "Alle leeren");
    }
    CViewPositionsDlg positions;
    EXPECT_EQ(positions.windowTitle(), "Positionen");
    EXPECT_TRUE(HasLabel(&positions, "Werkstueck"));
}

}  // namespace
}  // namespace uitest
