// The gas console error dialogs offscreen: what a console that keeps no lists shows, and
// Update emptying the lists before it fills them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "data/settings/settings_devices.h"
#include "devices/gas_link.h"
#include "ui/qt_test_app.h"
#include "ui/dialogs/gas_error_dialogs.h"
#include "ui/dialogs/dialog_controls.h"

namespace uitest {
namespace {

// The dialogs are found by window and control number and clicked while no console is linked, so
// the texts and row counts depend on the dialect in the global settings alone. Every test picks
// its dialect before it builds a dialog. Stale text is planted in the controls first, so that a
// field left alone can be told from one that was rewritten. The settings are copied on the way in
// and put back at the end, together with a reset of the link.
class GasErrorDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = g_AutoGasSettings; }
    void TearDown() override {
        g_AutoGasSettings = saved_;
        ResetGasLink();
    }
    // The widget is rendered into a pixmap, so no screen is needed. The artifacts folder is made
    // beside the binary folder, and one that exists already is no error.
    static void SavePicture(QWidget* dialog, const char* name) {
        const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((folder / name).string())));
    }

    QtTestAppGuard app_;
    AutoGasSettings saved_{};
};

TEST_F(GasErrorDialogsTest, ListsStayEmptyAndUpdateEmptiesThemFirst) {
    // A new dialog is built on each pass, after the dialect is set, so rows from dialect 1 cannot
    // reach the pass for dialect 3.
    for (int dialect : {1, 3}) {
        g_AutoGasSettings.dialect = dialect;
        CAutoGasErrorListDlg dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Auto Gas Error Lists");
        auto* active = ui::FindControlAs<QListWidget>(&dialog, 10230);
        auto* history = ui::FindControlAs<QListWidget>(&dialog, 10231);
        ASSERT_NE(active, nullptr);
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(active->count(), 0) << dialect;
        EXPECT_EQ(history->count(), 0) << dialect;
        // With nothing to fetch, a count of 0 after Update would prove little on lists that were
        // empty already; the planted rows make it show the emptying.
        active->addItem("stale");
        history->addItem("stale");
        QTest::mouseClick(ui::FindControlAs<QPushButton>(&dialog, 10229), Qt::LeftButton);
        EXPECT_EQ(active->count(), 0) << "Update empties before it fills";
        EXPECT_EQ(history->count(), 0);
        if (dialect == 3) SavePicture(&dialog, "gas_error_lists_dialog.png");
        QTest::mouseClick(ui::FindControlAs<QPushButton>(&dialog, 1), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible()) << "Done closes";
    }
}

TEST_F(GasErrorDialogsTest, TheLastErrorIsAskedOnlyOfConsolesThatReportIt) {
    g_AutoGasSettings.dialect = 2;
    CAutoGasLastErrorDlg other;
    auto* text = ui::FindControlAs<QLabel>(&other, 10227);
    ASSERT_NE(text, nullptr);
    // The opposite use of planted text: here it must survive the click, while for dialect 3 below
    // it must be replaced.
    text->setText("kept");
    QTest::mouseClick(ui::FindControlAs<QPushButton>(&other, 10228), Qt::LeftButton);
    EXPECT_EQ(text->text(), "kept") << "dialect 2 asks nothing and the field keeps its text";

    g_AutoGasSettings.dialect = 3;
    CAutoGasLastErrorDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Auto Gas Last Error");
    auto* shown = ui::FindControlAs<QLabel>(&dialog, 10227);
    shown->setText("stale");
    QTest::mouseClick(ui::FindControlAs<QPushButton>(&dialog, 10228), Qt::LeftButton);
    EXPECT_EQ(shown->text(), "NO ERROR") << "without a link the empty reply reads as code 0";
    SavePicture(&dialog, "gas_last_error_dialog.png");
}

}  // namespace
}  // namespace uitest
