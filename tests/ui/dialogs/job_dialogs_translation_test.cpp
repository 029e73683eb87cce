// The job file dialogs on opening: caption and controls from their language files, the
// home file name field still "home.h", and every control findable by its number.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <string>

#include "data/settings/settings.h"
#include "data/texts/app_object.h"
#include "ui/qt_test_app.h"
#include "tests/platform/temp_folder.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/file_list_dialog.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/home_file_dialog.h"

namespace uitest {
namespace {

// Captions, buttons and labels are read from dialogs that are built but never shown, first with a
// language file for each and then with none. This helper finds a control by number and returns its
// text if it is a button; any other control, or none at all, gives an empty string. Group box and
// label texts are therefore read through findChild instead. The program folder has to point at the
// temporary folder before a dialog is constructed, because that is when the files are read.
QString TextOf(const QWidget* dialog, int id) {
    const QWidget* control = ui::FindControl(dialog, id);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    return {};
}

// Restores the program folder after each test and clears the translation exclusions, which are
// global and would otherwise reach later tests.
class JobDialogsTranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_ProgramFolder;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    }
    void TearDown() override {
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", saved_.c_str());
        ExcludeFromTranslation(0, 1);
    }
    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
    std::string saved_;
};

TEST_F(JobDialogsTranslationTest, EachDialogReadsItsOwnLanguageFile) {
    // The key is the complete English text, including a closing colon as in "Show:". Load has no
    // entry in this file and so keeps its own text.
    folder_.Write("LANGUAGE/FILELISTDLG.INI", "File List=Dateiliste\nRun=Starten\nStat=Status\n");
    folder_.Write("LANGUAGE/HISTORYDLG.INI", "Command History=Verlauf\nFiles=Dateien\nShow:=Zeigen:\n");
    folder_.Write("LANGUAGE/HOMEDLG.INI", "Create Home File=Nullpunktdatei\nHome File Name:=Name:\n");

    CFileListDlg list;
    EXPECT_EQ(list.windowTitle(), "Dateiliste");
    EXPECT_EQ(TextOf(&list, 1), "Starten");
    EXPECT_EQ(TextOf(&list, ui::kFileListStat), "Status");
    EXPECT_EQ(TextOf(&list, ui::kFileListLoad), "Load");
    EXPECT_NE(ui::FindControl(&list, ui::kFileListBox), nullptr);

    CommandHistory history{};
    // The history is zeroed first, and a newest of 0 would name slot 0 as a filled entry; -1 says
    // that the ring is empty.
    history.newest = -1;
    CHistoryDlg historyDialog(history);
    EXPECT_EQ(historyDialog.windowTitle(), "Verlauf");
    EXPECT_EQ(TextOf(&historyDialog, ui::kHistoryFiles), "Dateien");
    EXPECT_EQ(TextOf(&historyDialog, ui::kHistoryCommands), "Commands");
    EXPECT_EQ(historyDialog.findChild<QGroupBox*>()->title(), "Zeigen:");
    EXPECT_EQ(historyDialog.List()->count(), 0) << "nothing run yet";

    CHomeDlg home;
    EXPECT_EQ(home.windowTitle(), "Nullpunktdatei");
    EXPECT_EQ(home.findChild<QLabel*>()->text(), "Name:");
    EXPECT_EQ(home.NameEdit()->text(), "home.h");
    // Both ways must lead to the same widget, since other tests type through NameEdit.
    EXPECT_EQ(home.NameEdit(), ui::FindControl(&home, ui::kHomeFileName));
}

TEST_F(JobDialogsTranslationTest, WithoutLanguageFilesTheTextsStayAndAnEmptyHistoryGivesNoLine) {
    CommandHistory history{};
    history.newest = -1;
    CHistoryDlg dialog(history);
    EXPECT_EQ(dialog.windowTitle(), "Command History");
    // OK is given by calling accept directly, as the dialog is not shown and takes no clicks.
    dialog.accept();
    EXPECT_EQ(dialog.SelectedText(), "") << "OK on an empty list hands back nothing to run";
    CFileListDlg list;
    EXPECT_EQ(list.windowTitle(), "File List");
    EXPECT_EQ(list.List()->count(), 0);
    // With no row selected, accept must neither hand back a file name nor write LIST.POS.
    list.accept();
    EXPECT_TRUE(list.SelectedText().empty());
    EXPECT_FALSE(testing_support::ReadAll(folder_ / "LIST.POS").size() > 0) << "Run without a selection saves nothing";
}

}  // namespace
}  // namespace uitest
