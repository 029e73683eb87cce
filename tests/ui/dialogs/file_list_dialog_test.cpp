// The file list dialog on its own, shown without a modal loop and driven by clicks: the
// order and mark buttons, Clear's question, and Run's save of LIST.POS with the edits.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "platform/recording_services.h"
#include "ui/qt_test_app.h"
#include "tests/platform/temp_folder.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/file_list_dialog.h"

namespace uitest {
namespace {

using Lines = std::vector<std::string>;
using testing_support::ReadAll;

class FileListDialogAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_ProgramFolder;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        folder_.Write("LIST.POS", "A.TAP|1\r\nB.TAP|0\r\nC.TAP|0\r\n");
        dialog_ = std::make_unique<CFileListDlg>();
        dialog_->show();
    }
    void TearDown() override {
        // The members declared after the dialog, the prompt and its services, would be destroyed
        // before it, so it goes first, while they and the folder setting still stand.
        dialog_.reset();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", saved_.c_str());
    }
    // The texts come as displayed, so an entry marked as run carries its leading "*".
    Lines Shown() const {
        Lines lines;
        for (int row = 0; row < dialog_->List()->count(); ++row) lines.push_back(dialog_->List()->item(row)->text().toStdString());
        return lines;
    }
    int Selected() const {
        const QList<QListWidgetItem*> items = dialog_->List()->selectedItems();
        return items.isEmpty() ? -1 : dialog_->List()->row(items.front());
    }
    void Click(int id) { QTest::mouseClick(ui::FindControl(dialog_.get(), id), Qt::LeftButton); }
    // An item view takes its mouse events on the viewport, and the item rectangle is in viewport
    // coordinates too.
    void ClickRow(int row) {
        QListWidget* list = dialog_->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
    std::string saved_;
    std::unique_ptr<CFileListDlg> dialog_;
    platform::RecordingOperatorPrompt prompt_;
    platform::ScopedOperatorServices services_{&prompt_, nullptr, nullptr};
};

TEST_F(FileListDialogAloneTest, UpDownAndStatMoveAndMarkTheSelectedEntry) {
    EXPECT_EQ(Selected(), 1) << "the first entry not run";
    // The selection travels with the entry: B.TAP moves from row 1 to row 0 and stays selected, so
    // the next Up has nowhere to go.
    Click(ui::kFileListUp);
    EXPECT_EQ(Shown(), (Lines{"B.TAP", "*A.TAP", "C.TAP"}));
    EXPECT_EQ(Selected(), 0);
    Click(ui::kFileListUp);
    EXPECT_EQ(Shown(), (Lines{"B.TAP", "*A.TAP", "C.TAP"})) << "the first stays first";
    ClickRow(2);
    Click(ui::kFileListDown);
    EXPECT_EQ(Shown(), (Lines{"B.TAP", "*A.TAP", "C.TAP"})) << "the last stays last";
    Click(ui::kFileListStat);
    EXPECT_EQ(Shown(), (Lines{"B.TAP", "*A.TAP", "*C.TAP"}));
    EXPECT_EQ(Selected(), 2);
    ClickRow(0);
    Click(ui::kFileListDown);
    EXPECT_EQ(Shown(), (Lines{"*A.TAP", "B.TAP", "*C.TAP"}));
    Click(1);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->SelectedText(), "B.TAP");
    // B.TAP was still unmarked in the list; Run itself sets its mark, so all three lines end in 1.
    EXPECT_EQ(ReadAll(folder_ / "LIST.POS"), "A.TAP|1\r\nB.TAP|1\r\nC.TAP|1\r\n") << "the edits are saved with Run";
}

TEST_F(FileListDialogAloneTest, ClearAsksAndOnlyYesEmptiesTheList) {
    // The answer has to be queued before the click that asks the question.
    prompt_.QueueAnswer(platform::BoxAnswer::No);
    Click(ui::kFileListClear);
    EXPECT_EQ(Shown().size(), 3u);
    prompt_.QueueAnswer(platform::BoxAnswer::Yes);
    Click(ui::kFileListClear);
    EXPECT_TRUE(Shown().empty());
    Click(ui::kFileListClear);
    ASSERT_EQ(prompt_.Boxes().size(), 2u) << "an empty list asks nothing";
    EXPECT_EQ(prompt_.Boxes()[0].text, "Are you sure?");
    EXPECT_EQ(prompt_.Boxes()[0].caption, "Clear List?");
    EXPECT_EQ(prompt_.Boxes()[0].style.icon, platform::BoxIcon::Question);
    Click(1);
    EXPECT_TRUE(dialog_->isVisible()) << "Run without a selection does nothing";
    Click(2);
    // Control 2 closes without saving, so the file keeps its three entries although the list was
    // emptied.
    EXPECT_EQ(ReadAll(folder_ / "LIST.POS"), "A.TAP|1\r\nB.TAP|0\r\nC.TAP|0\r\n");
}

}  // namespace
}  // namespace uitest
