// The height panels' dialogs read their own language files on opening.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <cstdio>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "devices/thc_configurations.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/height_target_dialogs.h"
#include "ui/dialogs/thc_edit_config_dialog.h"

namespace uitest {
namespace {

// A translation file is written for each dialog, the dialog is built, and its caption and buttons
// are compared with that file's entries. The files have to be in place before construction,
// because the texts are checked straight after it without showing the window. An entry missing
// from a dialog's own file leaves the built-in text, even when another file has it.
class HeightDialogLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str()); }
    void TearDown() override {
        // Emptied so that later tests do not inherit the path of a temporary folder.
        g_ProgramFolder[0] = '\0';
        ExcludeFromTranslation(0, 1);
    }
    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
};

TEST_F(HeightDialogLanguageTest, EachDialogTakesItsOwnFile) {
    folder_.Write("LANGUAGE/THCSET.INI", "Set THC Target Voltage=Brennerspannung\nCancel=Abbrechen\n");
    folder_.Write("LANGUAGE/LHCSET.INI", "Set LHC Target Voltage=Laserspannung\nAuto=Messen\n");
    folder_.Write("LANGUAGE/THCEDIT.INI", "Saved THC Configurations=Materialien\nDone=Fertig\n");
    {
        CTHCSetTargetDlg dialog("100.0", nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Brennerspannung");
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 2)->text(), "Abbrechen");
        // The value handed in is data and passes through untranslated.
        EXPECT_EQ(dialog.TargetText(), "100.0");
    }
    {
        CLHCSetTargetDlg dialog("5.000", nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Laserspannung");
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 1280)->text(), "Messen");
        // THCSET.INI does translate Cancel, so the English text here shows that its entries do not
        // carry over to the next dialog.
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 2)->text(), "Cancel") << "not in its file";
    }
    uicore::ThcConfigEditor editor(g_ThcConfigurations);
    CTHCEditConfigDlg dialog(editor, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Materialien");
    EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 1)->text(), "Fertig");
}

}  // namespace
}  // namespace uitest
