// The button options dialog on the running controller's panel: a new label reaches the
// live button at once and, through the exit's machine-state save, the next start.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/settings/button_overrides.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/button_options_dialog.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/panels/smart_button.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// Follows one button's label from the dialog to the live button, into the machine-state file and
// through a restart. BeforeStart writes the layout and settings the application will read, so the
// added buttons 5 and 6 exist from its first start. The first test edits through real key and
// mouse events, restarts the whole application on the same folder and then undoes the change with
// Defaults. The second opens the dialog by its menu command.
class ButtonOptionsTest : public RunStopTest {
protected:
    void BeforeStart() override {
        std::string layout = ReadExample("CncScrn.ini");
        const std::string after = "\"Z up\" \"G0 Z10\" \"\" 0 0 \"\" 3\n";
        // The new lines go right behind a known button of the example layout; if that line is not
        // there the set-up stops here.
        const std::size_t at = layout.find(after);
        ASSERT_NE(at, std::string::npos);
        layout.insert(at + after.size(), "USERBTN 300 20 60 40 5 0 \"Start\" \"M3\" \"\" 0 0 \"\" 3\n"
                                         "USERBTN 370 20 60 40 6 0 \"\" \"M5\" \"\" 0 0 \"\" 3\n");
        folder_.Write("machine/CncScrn.ini", layout);
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "BTNOPTIONS=1\n");
    }
    void TearDown() override {
        RunStopTest::TearDown();
        // The overrides live outside the fixture, so they are cleared to keep a changed label out
        // of the next test.
        ResetButtonOverrides();
    }

    // The type is compared as well, because a number alone need not identify a user button. The
    // pointer belongs to the running view: look it up again after Restart.
    CSmartButton* Button(int number) const {
        for (CSmartButton* button : View()->ButtonSet()->Buttons()) {
            if (button->Number() == number && button->Type() == "USERBTN") return button;
        }
        return nullptr;
    }
    static QComboBox* List(QDialog* dialog) { return ui::FindControlAs<QComboBox>(dialog, 1011); }
    static QStringList Lines(QDialog* dialog) {
        QStringList lines;
        for (int i = 0; i < List(dialog)->count(); ++i) lines << List(dialog)->itemText(i);
        return lines;
    }
    // Moves the list's selection down to `line` with the arrow key, as the operator would.
    static void Select(QDialog* dialog, int line) {
        QComboBox* list = List(dialog);
        // `line` has to be a row of the list, since the loop ends only when the selection gets
        // there; a line above the current one leaves the selection alone.
        list->setFocus();
        while (list->currentIndex() < line) QTest::keyClick(list, Qt::Key_Down);
    }
    // Goes through key events, because a line edit reports setText differently from an operator's
    // typing.
    static void Retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Reads the file from disk, so it shows what was really saved; a missing file gives an empty
    // text.
    std::string MachineState() const {
        std::ifstream file(folder_ / "machine/CNC.POS", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static int OverrideLines(const std::string& text) {
        int lines = 0;
        for (std::size_t at = text.find("BTNOVERRIDE="); at != std::string::npos; at = text.find("BTNOVERRIDE=", at + 1)) {
            ++lines;
        }
        return lines;
    }
    // The old application is closed, exited and destroyed before the controller and toolkit are
    // reset, and only then is a new one built from the same options. The exit writes the state
    // that the new start reads.
    void Restart() {
        Frame()->close();
        application_->Exit();
        application_.reset();
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        application_ = std::make_unique<MorvexApplication>(options_);
        ASSERT_TRUE(application_->Start());
    }
};

TEST_F(ButtonOptionsTest, ANewLabelRelabelsAtOnceAndIsKeptForTheNextStart) {
    Watchdog watchdog(120s);
    ASSERT_NE(Button(5), nullptr);
    {
        // Lives in its own block so that it is gone before Restart destroys its parent frame and
        // the button set it refers to.
        CButtonOptionsDlg dialog(*View()->ButtonSet(), Frame());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Modify Button Properties");
        // A line is number, label and command; button 6 has no label, so that part is left out.
        EXPECT_EQ(Lines(&dialog), (QStringList{"1 - Home - G0 X0 Y0", "2 - Z up - G0 Z10", "5 - Start - M3", "6 - M5"}));
        Select(&dialog, 2);
        EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, 1012)->text(), "Start");
        EXPECT_EQ(ui::FindControlAs<QLineEdit>(&dialog, 1013)->text(), "M3");
        // Without an override there is nothing for Defaults to undo.
        EXPECT_FALSE(ui::FindControlAs<QPushButton>(&dialog, 1014)->isEnabled());
        Retype(ui::FindControlAs<QLineEdit>(&dialog, 1012), "Spin");
        // Read before the click, to compare with the file after it.
        const std::string before = MachineState();
        QTest::mouseClick(ui::FindControlAs<QPushButton>(&dialog, 1), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Button(5)->text(), "Spin") << "the live button at once";
        EXPECT_EQ(Button(5)->SecondText(), "M3");
        EXPECT_EQ(MachineState(), before) << "OK itself saves nothing";
    }
    Restart();
    const std::string saved = MachineState();
    EXPECT_EQ(OverrideLines(saved), 1) << "buttons 1 and 2 were shown and left unchanged:\n" << saved;
    EXPECT_NE(saved.find("BTNOVERRIDE=N5"), std::string::npos) << saved;
    ASSERT_NE(Button(5), nullptr);
    EXPECT_EQ(Button(5)->text(), "Spin") << "the next start shows the label";

    CButtonOptionsDlg dialog(*View()->ButtonSet(), Frame());
    dialog.show();
    EXPECT_EQ(Lines(&dialog)[2], "5 - Spin - M3");
    Select(&dialog, 2);
    QPushButton* defaults = ui::FindControlAs<QPushButton>(&dialog, 1014);
    ASSERT_TRUE(defaults->isEnabled());
    const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / "button_options_dialog.png").string())));
    // Works at once: the live button changes without OK being pressed.
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(Button(5)->text(), "Start") << "Defaults restores the layout's texts";
    EXPECT_EQ(List(&dialog)->currentIndex(), 0) << "and selects the first line";
    EXPECT_EQ(Lines(&dialog)[2], "5 - Start - M3");
}

TEST_F(ButtonOptionsTest, TheMenuCommandOpensTheDialogModally) {
    Watchdog watchdog(60s);
    bool seen = false;
    // The command does not return while the modal dialog is open, so the check is queued
    // beforehand and runs inside the dialog's own event loop.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<CButtonOptionsDlg*>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        // If some other modal window came up, Escape goes to that one, so the command returns and
        // the test fails instead of hanging.
        QWidget* target = dialog != nullptr ? static_cast<QWidget*>(dialog) : QApplication::activeModalWidget();
        if (target != nullptr) QTest::keyClick(target, Qt::Key_Escape);
    });
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kButtons));
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace uitest
