// The chooser's dialog, run as the program runs it and driven with real key and mouse
// events offscreen: what it offers, which input copies what, and what it leaves behind.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "chooser/core/chooser_texts.h"
#include "chooser/rigsel_app.h"
#include "chooser_fixture.h"
#include "dialog_driver.h"

namespace choosertest {
namespace {

using Strings = std::vector<std::string>;

// Each test gets a new program folder holding three configurations, loose files and older
// settings. A test hands Run a callback that works the open dialog, then checks the exit status,
// what the driver recorded and the files on disk. The callback has to end the dialog, since Run
// returns only when the program does.
class ChooserDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChooserTestApp();
        folder_.WriteConfig("Router", "MORVEX.INI", "router settings\n");
        folder_.WriteConfig("Router", "CncScrn.ini", "router screen\n");
        folder_.WriteConfig("Router", "LANGUAGE/DE/MISC.INI", "router misc\n");
        folder_.WriteConfig("plasma", "MORVEX.INI", "plasma settings\n");
        folder_.WriteConfig("Laser", "MORVEX.INI", "laser settings\n");
        // A loose file beside the configuration folders: it must not be offered, and it would turn
        // up in the program folder if Rigsel itself were copied.
        folder_.Write("Rigsel/NOTES.TXT", "notes\n");
        folder_.Write("morvex.ini", "old settings\n");
        folder_.Write("CNC.POS", "position\n");
    }

    // Runs the program's dialog over the program folder; `act` gets the dialog once up.
    int Run(std::function<void(CDirListDlg&)> act) {
        // The driver has to exist before the program starts, and it stays in the member afterwards
        // so that tests can read what it recorded. A later Run replaces it, and the earlier
        // records go with it.
        driver_ = std::make_unique<DialogDriver>(std::move(act));
        return RunRigsel(folder_.Path());
    }

    // Gives null when no entry has exactly this text.
    static QListWidgetItem* Item(CDirListDlg& dialog, const char* text) {
        const auto found = dialog.List()->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    static void DoubleClick(CDirListDlg& dialog, const char* text) {
        QListWidgetItem* item = Item(dialog, text);
        // A failed ASSERT leaves only this helper, so the caller carries on without a click having
        // been made.
        ASSERT_NE(item, nullptr) << text;
        // Through the window, as the system delivers it: press, release, then the second
        // press that the toolkit turns into a double-click.
        const QPoint at =
            dialog.List()->viewport()->mapTo(&dialog, dialog.List()->visualItemRect(item).center());
        // The event goes to the window, not to the list, which is why the item's centre was first
        // mapped from viewport to dialog coordinates.
        QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    ProgramFolder folder_;
    std::unique_ptr<DialogDriver> driver_;
};

TEST_F(ChooserDialogTest, OffersTheConfigurationsSortedWithTheFirstSelected) {
    QString caption;
    QString prompt;
    QStringList buttons;
    // Texts are copied out while the dialog is up; the checks after Run use these copies and the
    // driver's records.
    const int status = Run([&](CDirListDlg& dialog) {
        caption = dialog.windowTitle();
        prompt = dialog.findChild<QLabel*>()->text();
        buttons << dialog.OkButton()->text() << dialog.CancelButton()->text();
        EXPECT_EQ(dialog.focusWidget(), dialog.List());
        EXPECT_TRUE(dialog.OkButton()->isDefault());
        QTest::keyClick(dialog.List(), Qt::Key_Escape);
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(driver_->Acted());
    // The order ignores case: by plain character codes "plasma" would come last, after "Router".
    // The folders were also created in a different order, Router first.
    EXPECT_EQ(driver_->Entries(), (QStringList{"Laser", "plasma", "Router"}));
    EXPECT_EQ(driver_->SelectedRow(), 0);
    EXPECT_EQ(caption, rigsel::kDialogCaption);
    EXPECT_EQ(prompt, rigsel::kDialogPrompt);
    EXPECT_EQ(buttons, (QStringList{"OK", "Cancel"}));
}

TEST_F(ChooserDialogTest, ADoubleClickCopiesThatConfigurationAndEnds) {
    // Router is the last row and Laser the one selected at the start, so router settings
    // afterwards prove that the clicked entry counted.
    const int status = Run([](CDirListDlg& dialog) { DoubleClick(dialog, "Router"); });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(driver_->BoxTexts().isEmpty());
    // The contents of MORVEX.INI land in the file under its existing lower-case name.
    EXPECT_EQ(ReadAll(folder_ / "morvex.ini"), "router settings\n");
    EXPECT_EQ(ReadAll(folder_ / "CNC.POS"), "position\n");
    EXPECT_EQ(ReadAll(folder_ / "LANGUAGE/DE/MISC.INI"), "router misc\n");
    Strings tree = folder_.Tree();
    // rfind with position 0 matches only at the start, so "Rigsel/NOTES.TXT" is dropped and
    // "morvex.ini" stays. What remains must be exactly the program folder's own entries.
    std::erase_if(tree, [](const std::string& e) { return e.rfind("Rigsel/", 0) == 0; });
    EXPECT_EQ(tree, (Strings{"CNC.POS", "CncScrn.ini", "LANGUAGE/", "LANGUAGE/DE/",
                             "LANGUAGE/DE/MISC.INI", "morvex.ini"}))
        << "one spelling of MORVEX.INI, no temporary files";
}

TEST_F(ChooserDialogTest, EnterAndOkCopyTheSelectedEntryEscCancelAndClosingCopyNothing) {
    struct Case {
        const char* what;
        std::function<void(CDirListDlg&)> act;
        const char* settings;  // morvex.ini afterwards
    };
    const auto key = [](Qt::Key k) {
        // The key is captured by value because the callback runs after the outer lambda has
        // returned.
        return [k](CDirListDlg& d) { QTest::keyClick(d.List(), k); };
    };
    const Case cases[] = {
        {"Enter on the first entry", key(Qt::Key_Return), "laser settings\n"},
        {"Enter on the keypad", key(Qt::Key_Enter), "laser settings\n"},
        {"Down, then Enter",
         [](CDirListDlg& d) {
             // Selection starts on row 0, Laser, so one Down reaches plasma.
             QTest::keyClick(d.List(), Qt::Key_Down);
             QTest::keyClick(d.List(), Qt::Key_Return);
         },
         "plasma settings\n"},
        {"a click on an entry, then OK",
         [](CDirListDlg& d) {
             // Item rectangles are in viewport coordinates, so the click is sent to the viewport.
             // A single click only selects; OK does the copying.
             QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               d.List()->visualItemRect(Item(d, "Router")).center());
             QTest::mouseClick(d.OkButton(), Qt::LeftButton);
         },
         "router settings\n"},
        {"Esc", key(Qt::Key_Escape), "old settings\n"},
        {"Down, then Cancel",
         [](CDirListDlg& d) {
             QTest::keyClick(d.List(), Qt::Key_Down);
             QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
         },
         "old settings\n"},
        {"closing the window", [](CDirListDlg& d) { d.close(); }, "old settings\n"},
        {"Enter with the focus on Cancel",
         [](CDirListDlg& d) {
             // Two Tabs lead from the list to Cancel, the second sent to whichever widget the
             // first one reached.
             QTest::keyClick(d.List(), Qt::Key_Tab);
             QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
             ASSERT_EQ(d.focusWidget(), d.CancelButton());
             // OK is the default button, yet Enter must press Cancel while that has the focus.
             QTest::keyClick(d.CancelButton(), Qt::Key_Return);
         },
         "old settings\n"},
    };
    for (const Case& c : cases) {
        // All cases share one folder, so the settings are put back first; otherwise a case that
        // copies nothing would find the previous case's result.
        folder_.Write("morvex.ini", "old settings\n");
        EXPECT_EQ(Run(c.act), 0) << c.what;
        EXPECT_TRUE(driver_->Acted()) << c.what;
        EXPECT_EQ(ReadAll(folder_ / "morvex.ini"), c.settings) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "MORVEX.INI")) << c.what;
    }
}

// Deselected, the list names no configuration: OK must not copy the whole configuration
// folder over the program folder, and the dialog stays up for a choice.
TEST_F(ChooserDialogTest, OkWithNothingSelectedCopiesNothingAndStaysUp) {
    bool stillUp = false;
    const int status = Run([&](CDirListDlg& d) {
        // Ctrl with a click toggles the entry, which clears the selection of row 0.
        QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          d.List()->visualItemRect(d.List()->item(0)).center());
        ASSERT_TRUE(d.List()->selectedItems().isEmpty());
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QTest::keyClick(d.List(), Qt::Key_Return);
        // Read after both OK and Enter have been tried and before Esc, which then ends the run.
        stillUp = d.isVisible();
        QTest::keyClick(d.List(), Qt::Key_Escape);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(stillUp);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Router"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "NOTES.TXT"));
    EXPECT_EQ(ReadAll(folder_ / "morvex.ini"), "old settings\n");
}

TEST_F(ChooserDialogTest, NothingToOfferEndsShowingNothing) {
    struct Case {
        const char* what;
        std::function<void(const ProgramFolder&)> prepare;
        int status;
    };
    const Case cases[] = {
        {"no Rigsel folder",
         [](const ProgramFolder& f) { std::filesystem::remove_all(f / "Rigsel"); }, 0},
        {"Rigsel without sub-folders",
         [](const ProgramFolder& f) {
             // NOTES.TXT stays behind, so Rigsel still exists but holds only a file.
             for (const char* name : {"Router", "plasma", "Laser"}) {
                 std::filesystem::remove_all(f / ("Rigsel/" + std::string(name)));
             }
         },
         0},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.WriteConfig("Router", "MORVEX.INI", "router\n");
        folder.WriteConfig("plasma", "MORVEX.INI", "plasma\n");
        folder.WriteConfig("Laser", "MORVEX.INI", "laser\n");
        folder.Write("Rigsel/NOTES.TXT", "notes\n");
        folder.Write("morvex.ini", "old\n");
        c.prepare(folder);
        // Taken after the case's preparation, so that any difference later comes from the run
        // itself.
        const Strings before = folder.Tree();
        ShownWindows shown;
        // Should a dialog appear after all, it is accepted, and Acted() then reports it.
        DialogDriver driver([](CDirListDlg& d) { d.accept(); });
        EXPECT_EQ(RunRigsel(folder.Path()), c.status) << c.what;
        // Handles events still queued, so that a window shown late is counted too.
        QApplication::processEvents();
        EXPECT_EQ(shown.Count(), 0) << c.what;
        EXPECT_FALSE(driver.Acted()) << c.what;
        EXPECT_EQ(folder.Tree(), before) << c.what;
    }
}

TEST_F(ChooserDialogTest, AMissingProgramFolderEndsWithStatusOneShowingNothing) {
    ShownWindows shown;
    // A missing program folder is an error, status 1, whereas a missing Rigsel folder inside an
    // existing one ends with 0.
    EXPECT_EQ(RunRigsel(folder_ / "no such folder"), 1);
    EXPECT_EQ(shown.Count(), 0);
}

// The clashes the copy cannot resolve are listed together in one box after the copy;
// the rest lands and the program ends with status 1. Links are left behind unnoticed.
TEST_F(ChooserDialogTest, WhatCouldNotBeCopiedIsListedInOneBox) {
    // Two clashes, one each way: the file macros meets the folder MACROS, and the folder BITMAPS
    // meets the file bitmaps. The names differ in case, so they clash only when case is ignored.
    folder_.WriteConfig("Router", "macros", "a file where the program folder has a folder\n");
    folder_.Write("MACROS/keep.mac", "kept\n");
    folder_.WriteConfig("Router", "BITMAPS/logo.bmp", "logo\n");
    folder_.Write("bitmaps", "a file where the configuration has a folder\n");
    folder_.Write("outside.ini", "outside\n");
    // The link's target exists, so the link is left out for being a link and not for being broken.
    ASSERT_EQ(
        ::symlink((folder_ / "outside.ini").c_str(), (folder_ / "Rigsel/Router/LINK.INI").c_str()),
        0);

    const int status = Run([](CDirListDlg& dialog) { DoubleClick(dialog, "Router"); });
    EXPECT_EQ(status, 1);
    ASSERT_EQ(driver_->BoxTexts().size(), 1);
    const QString text = driver_->BoxTexts().front();
    // The line breaks on both sides require an entry on a line of its own, in the configuration's
    // spelling; a folder ends in a slash.
    EXPECT_TRUE(text.contains("\nmacros\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nBITMAPS/\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("LINK.INI")) << text.toStdString();
    EXPECT_EQ(ReadAll(folder_ / "morvex.ini"), "router settings\n");
    EXPECT_EQ(ReadAll(folder_ / "LANGUAGE/DE/MISC.INI"), "router misc\n");
    EXPECT_EQ(ReadAll(folder_ / "MACROS/keep.mac"), "kept\n");
    EXPECT_EQ(ReadAll(folder_ / "bitmaps"), "a file where the configuration has a folder\n");
    // symlink_status looks at the link itself, so even a copied link with no target would be
    // noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "LINK.INI")));
}

// The template's layout in dialog units: prompt over list over buttons, OK left of
// Cancel, the list's right edge on Cancel's, all inside the dialog.
TEST_F(ChooserDialogTest, LaidOutAsItsTemplate) {
    QRect prompt, list, ok, cancel, client;
    int letterHeight = 0;
    Run([&](CDirListDlg& d) {
        letterHeight = QFontMetrics(d.font()).height();
        prompt = d.findChild<QLabel*>()->geometry();
        list = d.List()->geometry();
        ok = d.OkButton()->geometry();
        cancel = d.CancelButton()->geometry();
        client = d.rect();
        QTest::keyClick(d.List(), Qt::Key_Escape);
    });
    // QRect's bottom is the last row inside the rectangle, so a strict comparison means that the
    // two do not overlap.
    EXPECT_LT(prompt.bottom(), list.top());
    EXPECT_LT(list.bottom(), ok.top());
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_EQ(ok.size(), cancel.size());
    EXPECT_LT(ok.right(), cancel.left());
    // One pixel is allowed for rounding dialog units to pixels.
    EXPECT_NEAR(list.right(), cancel.right(), 1);
    EXPECT_TRUE(client.contains(prompt) && client.contains(list) && client.contains(cancel));
    // 204 by 134 units; a horizontal unit is a quarter of the average letter width, a
    // vertical one an eighth of the letter height, so the ratio depends on the font only.
    EXPECT_NEAR(double(list.width()) / client.width(), 190.0 / 204, 0.02);
    // The unit cancels out of the ratio: 86 / 134 is about 0.642 of the height, and the list's
    // width above is 190 / 204, about 0.931. The 0.02 leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(list.height()) / client.height(), 86.0 / 134, 0.02);
    EXPECT_GT(ok.height(), letterHeight) << "a button is taller than its text";
}

}  // namespace
}  // namespace choosertest
