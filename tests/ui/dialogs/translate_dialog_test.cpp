// Dialog translation on opening: the caption and the controls' texts from the language
// file of the LANGUAGE sub-folder (else the folder), excluded controls left as they are.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "data/texts/texts.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/dialogs/translate_dialog.h"

namespace uitest {
namespace {

// A dialog with one control of each kind and two buttons that share the text Apply. Only one of
// them has a control id, so an exclusion can hit it and leave its twin to be translated. The
// dialog owns the controls and is declared after the application guard, so it is destroyed before
// it.
class TranslateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        ExcludeFromTranslation(0, 1);
        dialog_.setWindowTitle("Buttons");
        label_ = new QLabel("Label", &dialog_);
        ok_ = new QPushButton("Apply", &dialog_);
        kept_ = new QPushButton("Apply", &dialog_);
        group_ = new QGroupBox("Group", &dialog_);
        ui::SetControlId(kept_, 1005);
    }
    // Exclusions are global, so they are dropped here to keep the id from staying excluded in
    // later tests.
    void TearDown() override { ExcludeFromTranslation(0, 1); }

    QtTestAppGuard app_;
    testing_support::TempFolder folder_;
    QDialog dialog_;
    QLabel* label_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* kept_ = nullptr;
    QGroupBox* group_ = nullptr;
};

TEST_F(TranslateDialogTest, CaptionAndControlsTakeTheirTranslationsButExcludedOnes) {
    folder_.Write("LANGUAGE/BTNDLG.INI", "Buttons=Knöpfe\nApply=Anwenden\nLabel=Beschriftung\nGroup=Gruppe\n");
    // A second file with the same name in the folder itself; its text would appear if the LANGUAGE
    // sub-folder did not come first.
    folder_.Write("BTNDLG.INI", "Apply=Wrong file\n");
    ExcludeFromTranslation(1005, 0);
    ASSERT_TRUE(ui::TranslateDialog(folder_.Path(), "BTNDLG.INI", &dialog_));
    EXPECT_EQ(dialog_.windowTitle(), QString::fromUtf8("Knöpfe"));
    EXPECT_EQ(label_->text(), "Beschriftung");
    EXPECT_EQ(ok_->text(), "Anwenden");
    EXPECT_EQ(kept_->text(), "Apply");
    EXPECT_EQ(group_->title(), "Gruppe");
}

TEST_F(TranslateDialogTest, TheFolderItselfServesAndNoFileChangesNothing) {
    // Tried before any file exists: the call reports false and leaves the texts alone.
    EXPECT_FALSE(ui::TranslateDialog(folder_.Path(), "BTNDLG.INI", &dialog_));
    EXPECT_EQ(ok_->text(), "Apply");
    folder_.Write("BTNDLG.INI", "Apply=Anwenden\n");
    ASSERT_TRUE(ui::TranslateDialog(folder_.Path(), "BTNDLG.INI", &dialog_));
    EXPECT_EQ(ok_->text(), "Anwenden");
    // No exclusion is set in this test, so the button with the id is translated as well.
    EXPECT_EQ(kept_->text(), "Anwenden");
    // A text without an entry in the file stays as it is, and the call still reports success.
    EXPECT_EQ(label_->text(), "Label");
}

}  // namespace
}  // namespace uitest
