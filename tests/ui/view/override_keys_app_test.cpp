// The feed override keys and the numeric keypad's plus in the running controller (demo
// mode, offscreen), pressed as keys: the refresh sends the percent to the driver's word.
#include "data/settings/settings.h"
#include "data/settings/settings_motion.h"
#include "ui/command_run_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace uitest {
namespace {

class OverrideKeysAppTest : public CommandRunTest {
protected:
    static int OverrideWord() { return LockedLoad(g_SharedMemory, shm::FeedOverride); }
    bool WordBecomes(int word) {
        return ProcessEventsUntil([word] { return OverrideWord() == word && g_OverrideChanged.load() == 0; });
    }
};

TEST_F(OverrideKeysAppTest, InsertDeleteAndCtrlInsertMoveThePercentTheRefreshSends) {
    ASSERT_EQ(g_OverrideMaxPercent, 200);
    ASSERT_EQ(g_OverridePercent, 100);
    EXPECT_EQ(OverrideWord(), 32'767) << "100 % of a maximum of 200";
    g_KeyboardJog = 1;
    QTest::keyClick(edit_, Qt::Key_Insert);
    EXPECT_EQ(g_OverridePercent, 101);
    EXPECT_TRUE(WordBecomes(static_cast<int>(101.0f / 200.0f * 65535.0f)));
    QTest::keyClick(edit_, Qt::Key_Delete);
    QTest::keyClick(edit_, Qt::Key_Delete);
    EXPECT_EQ(g_OverridePercent, 99);
    QTest::keyClick(edit_, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(g_OverridePercent, 100);
    EXPECT_TRUE(WordBecomes(32'767));

    // At the high limit Insert changes nothing.
    g_OverridePercent = g_OverrideHighPercent;
    QTest::keyClick(edit_, Qt::Key_Insert);
    EXPECT_EQ(g_OverridePercent, g_OverrideHighPercent);
    EXPECT_EQ(g_OverrideChanged.load(), 0);

    // Without keyboard jogging the keys do nothing.
    g_OverridePercent = 100;
    g_KeyboardJog = 0;
    QTest::keyClick(edit_, Qt::Key_Insert);
    EXPECT_EQ(g_OverridePercent, 100);
}

TEST_F(OverrideKeysAppTest, KeypadPlusWithNothingActiveTypesItsSign) {
    g_KeyboardJog = 1;
    QTest::keyClicks(edit_, "G0 X");
    QTest::keyClick(edit_, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(edit_, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(edit_->text(), "G0 X+-");
    EXPECT_EQ(edit_->cursorPosition(), edit_->text().size());
}

}  // namespace
}  // namespace uitest
