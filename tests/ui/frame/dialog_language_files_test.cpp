// The operator dialogs read their own language files from the program folder on opening;
// the gas console's dialogs keep their texts.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_outputs.h"
#include "data/texts/texts.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/dialogs/dac_calibration_dialogs.h"
#include "ui/dialogs/gas_error_dialogs.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/var_input_dialog.h"

namespace uitest {
namespace {

// Checks that operator dialogs translate their texts while they are constructed, each from its own
// file under LANGUAGE in the program folder, and that a gas dialog stays untranslated. The fixture
// points the global program folder at a temporary one, so a test must write its files before it
// makes a dialog.
class DialogLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_DacFullScale = 10.0f;
    }
    void TearDown() override {
        g_ProgramFolder[0] = '\0';
        ExcludeFromTranslation(0, 1);
    }
    // Qt allows no widget without an application object; as a fixture member this outlives the
    // dialogs, which are locals of the test body.
    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
};

TEST_F(DialogLanguageTest, EachDialogTakesItsOwnFile) {
    folder_.Write("LANGUAGE/DADLG.INI", "Calibrate D/A Output=D/A abgleichen\nD/A Map Values=Kennlinie\n"
                                        "Set 0 Volts=0 Volt setzen\nCancel=Abbrechen\n");
    // The last two entries match texts of the gas dialog on purpose: if it used this table, its
    // title would read "Letzter Fehler" and its button "Fertig".
    folder_.Write("LANGUAGE/VARINPUTDLG.INI",
                  "Input Variable=Wert eingeben\nCancel=Abbrechen\nDone=Fertig\nAuto Gas Last Error=Letzter Fehler\n");
    {
        CConfigD2A dialog;
        EXPECT_EQ(dialog.windowTitle(), "D/A abgleichen");
        EXPECT_EQ(dialog.findChildren<QGroupBox*>().back()->title(), "Kennlinie");
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 1050)->text(), "0 Volt setzen");
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 1055)->text(), "Set 5.0 Volts") << "built after translation";
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 2)->text(), "Abbrechen");
    }
    {
        // Made after the D/A dialog so that this table is the one loaded last when the gas dialog
        // opens.
        CVarInputDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), "Wert eingeben");
        EXPECT_EQ(ui::FindControlAs<QPushButton>(&dialog, 2)->text(), "Abbrechen");
    }
    CAutoGasLastErrorDlg gas;
    EXPECT_EQ(gas.windowTitle(), "Auto Gas Last Error") << "the gas dialogs translate nothing, not even by the table loaded last";
    EXPECT_EQ(ui::FindControlAs<QPushButton>(&gas, 1)->text(), "Done");
}

}  // namespace
}  // namespace uitest
