// The command window on the offscreen screen, driven by real key and mouse events: the
// command line's text and keys, its lock during a job, the outside keypad, and the
// message list's lines, colours and limit.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "motion/display/view_messages.h"
#include "ui/qt_test_app.h"
#include "ui/view/command_window.h"
#include "ui/core/frame/frame_command_ids.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// One callback from the window, in a form both targets share. The command target stores message 0
// and the command id, the message target stores its message and wParam, so one vector keeps the
// order across the two kinds.
struct CommandSent {
    std::uint32_t message;  // 0: a command
    intptr_t value;
    // Lets EXPECT_EQ compare whole vectors, so an extra, absent or reordered callback fails a
    // test.
    bool operator==(const CommandSent&) const = default;
};

class CommandWindowTest : public ::testing::Test {
protected:
    // The settings written here are globals that outlive a test, so they are put to known values
    // before the window reads them. The targets are set before the edit exists, and the edit is
    // created before the list.
    void SetUp() override {
        QtTestApp();
        // Left, top, right and bottom, not width and height: the layout test derives the width 384
        // from 390 - 2 less a margin of 2 on both sides.
        g_ScreenLayout.rects[1] = {2, 2, 390, 195};
        g_KeyboardPauseEnabled = 1;
        g_AnyKeyAction = 0;
        g_KeyboardJog = 0;
        // Jog keys start at -1, and a test that wants jogging writes the axes it needs.
        std::fill(std::begin(g_JogKeyAxis), std::end(g_JogKeyAxis), -1);
        std::fill(std::begin(g_JogKeyReverse), std::end(g_JogKeyReverse), 0);
        g_MessageLines.Clear(nullptr);
        host_.resize(655, 480);
        window_.SetTargets({[this](int id) { sent_.push_back({0, id}); },
                            [this](std::uint32_t message, intptr_t wParam) { sent_.push_back({message, wParam}); }});
        window_.CreateCommandEdit(&host_);
        window_.CreateMessageList(&host_);
        // Integer division: the rectangle is 195 - 2 = 193 high, and 193 / 21 gives 9 lines.
        window_.SetVisibleLineCount(193 / 21);
        host_.show();
        QApplication::setActiveWindow(&host_);
        // The focus goes to the host on purpose. The layout test then checks that it arrives in
        // the command line.
        host_.setFocus();
    }
    void TearDown() override {
        g_ScreenLayout = {};
        g_KeyboardPauseEnabled = 0;
        g_AnyKeyAction = 0;
        g_KeyboardJog = 0;
        g_MessageLines.Clear(nullptr);
    }
    CCmdEdit* Edit() { return window_.Edit(); }
    // Builds the expected list for plain commands, with message 0 as the command target records
    // it.
    std::vector<CommandSent> Commands(std::initializer_list<int> ids) {
        std::vector<CommandSent> list;
        for (int id : ids) list.push_back({0, id});
        return list;
    }

    // Declared before host_ so that it is constructed earlier and destroyed later than the
    // widgets.
    QtTestAppGuard app_;
    QWidget host_;
    CCmdDisplay window_;
    std::vector<CommandSent> sent_;
};

TEST_F(CommandWindowTest, TheLayoutPutsTheLineOverTheListInTheCommandRectangle) {
    EXPECT_EQ(window_.VisibleLineCount(), 9);
    const QRect edit = Edit()->geometry();
    const QRect list = window_.List()->geometry();
    EXPECT_EQ(edit.topLeft(), QPoint(4, 4));
    EXPECT_EQ(edit.width(), 384);
    // QRect::bottom() is the last row inside the rectangle, so a difference of 6 leaves five free
    // rows between line and list.
    EXPECT_EQ(list.top(), edit.bottom() + 6);
    EXPECT_EQ(list.bottom(), 192);
    EXPECT_TRUE(Edit()->hasFocus()) << "the view's focus goes to the command line";
    // A request above the limit is cut to 24, not refused.
    window_.SetVisibleLineCount(40);
    EXPECT_EQ(window_.VisibleLineCount(), 24);
}

TEST_F(CommandWindowTest, TypedTextIsUpperCasedAndEnterRunsIt) {
    QTest::keyClicks(Edit(), "g0 x1.5");
    EXPECT_EQ(window_.GetCommandText(), "G0 X1.5");
    EXPECT_EQ(sent_, Commands({cmd::kPause})) << "Space asks for a pause and still types";
    sent_.clear();
    QTest::keyClick(Edit(), Qt::Key_Return);
    EXPECT_EQ(sent_, Commands({cmd::kRun}));
    EXPECT_EQ(window_.GetCommandText(), "G0 X1.5") << "the run command takes the text, not the key";
}

// The table runs one key per row. Rows with anyKey 1 and 2 show that the pause or stop is sent in
// addition to typing the letter, not in place of it.
TEST_F(CommandWindowTest, KeysOfTheCommandLine) {
    struct Case {
        const char* name;
        Qt::Key key;
        int anyKey;
        std::vector<CommandSent> expected;
        const char* textAfter;
    };
    const std::vector<Case> cases = {
        {"Enter on nothing opens a job", Qt::Key_Return, 0, Commands({cmd::kOpen}), ""},
        {"Tab opens the history", Qt::Key_Tab, 0, Commands({cmd::kHistory}), ""},
        {"Esc stops", Qt::Key_Escape, 0, Commands({cmd::kStop}), ""},
        {"a letter with any-key pause", Qt::Key_A, 1, Commands({cmd::kPause}), "A"},
        {"a letter with any-key stop", Qt::Key_B, 2, Commands({cmd::kStop}), "B"},
        {"a letter otherwise", Qt::Key_C, 0, {}, "C"},
    };
    for (const Case& c : cases) {
        // Text and record are emptied per row, because Enter on a line with text would run it
        // instead of opening a job.
        window_.ClearCommandLine();
        sent_.clear();
        g_AnyKeyAction = c.anyKey;
        QTest::keyClick(Edit(), c.key);
        EXPECT_EQ(sent_, c.expected) << c.name;
        EXPECT_EQ(window_.GetCommandText(), c.textAfter) << c.name;
        EXPECT_TRUE(Edit()->hasFocus()) << c.name << ": Tab stays in the command line";
    }
    // The last row left g_AnyKeyAction at 0, so Esc and Space could send something here only
    // through their own pause and stop handling.
    g_KeyboardPauseEnabled = 0;
    sent_.clear();
    QTest::keyClick(Edit(), Qt::Key_Escape);
    QTest::keyClick(Edit(), Qt::Key_Space);
    EXPECT_TRUE(sent_.empty()) << "keyboard stop and pause switched off";
}

TEST_F(CommandWindowTest, AHeldArrowJogsOnceAndStopsOnRelease) {
    g_KeyboardJog = 1;
    g_JogKeyAxis[0] = 0;
    QTest::keyPress(Edit(), Qt::Key_Right);
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The final argument marks the event as auto-repeat, which is how Qt reports a held key.
        // The three repeats must add no second start.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Edit(), &press);
    }
    QTest::keyRelease(Edit(), Qt::Key_Right);
    EXPECT_EQ(sent_, (std::vector<CommandSent>{{view::UM_JOG_START, 65536}, {view::UM_JOG_STOP, 65536}}));

    sent_.clear();
    // The axis of the arrow stays assigned, so this switch alone has to turn jogging off. Left
    // then puts the caret between A and B, where X lands.
    g_KeyboardJog = 0;
    QTest::keyClicks(Edit(), "AB");
    QTest::keyClick(Edit(), Qt::Key_Left);
    QTest::keyClick(Edit(), Qt::Key_X);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(window_.GetCommandText(), "AXB") << "with jogging off the arrows move the caret";
}

// Qt gives a punctuation key its character as its code, and the characters from '!' to
// '(' are the codes of the jog keys: typing a quoted message must not jog an axis.
TEST_F(CommandWindowTest, PunctuationTypesAndNeverJogs) {
    g_KeyboardJog = 1;
    // Gives the jog keys axes 0, 1 and 2 in turn, so a character mistaken for a jog key would show
    // up in sent_. For example '"' is 0x22, also the Windows code of Page Down.
    for (int key = 0; key < app::kJogKeyCount; ++key) g_JogKeyAxis[key] = key % 3;
    // The text holds no space, since Space would send a pause and sent_ would not stay empty.
    QTest::keyClicks(Edit(), "M\"DEPTH?\"!#$%&'(");
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(window_.GetCommandText(), "M\"DEPTH?\"!#$%&'(");
    QTest::keyClick(Edit(), Qt::Key_PageDown);
    ASSERT_EQ(sent_.size(), 2u) << "Page Down itself still jogs";
    EXPECT_EQ(sent_[0].message, view::UM_JOG_START);
    EXPECT_EQ(sent_[1].message, view::UM_JOG_STOP);
}

// The message carries 114, the Windows code of F3. The second F3, sent after Ctrl is released,
// must add nothing, so the list holds one entry.
TEST_F(CommandWindowTest, CtrlF3SendsTheMacroKey) {
    QTest::keyPress(Edit(), Qt::Key_Control);
    QTest::keyClick(Edit(), Qt::Key_F3, Qt::ControlModifier);
    QTest::keyRelease(Edit(), Qt::Key_Control);
    QTest::keyClick(Edit(), Qt::Key_F3);
    EXPECT_EQ(sent_, (std::vector<CommandSent>{{view::UM_MACRO_KEY, 114}}));
}

TEST_F(CommandWindowTest, WhileLockedTypingChangesNothingButStopStillWorks) {
    QTest::keyClicks(Edit(), "G0");
    window_.LockCommandLine(true);
    QTest::keyClicks(Edit(), "X9");
    QTest::keyClick(Edit(), Qt::Key_Backspace);
    EXPECT_EQ(window_.GetCommandText(), "G0");
    // Drops the commands recorded so far, so the comparison sees only what Esc sends under the
    // lock.
    sent_.clear();
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_EQ(sent_, Commands({cmd::kStop}));
    window_.LockCommandLine(false);
    QTest::keyClicks(Edit(), "1");
    EXPECT_EQ(window_.GetCommandText(), "G01");

    // The option is set before the lock is taken again. With it on, the same lock call no longer
    // stops typing.
    window_.SetCommandOption(1);
    window_.LockCommandLine(true);
    QTest::keyClicks(Edit(), "2");
    EXPECT_EQ(window_.GetCommandText(), "G012") << "the command option keeps it editable";
}

TEST_F(CommandWindowTest, SetCommandTextSelectsItSoTypingReplacesIt) {
    window_.SetCommandText("L700");
    EXPECT_EQ(Edit()->selectedText(), "L700");
    QTest::keyClicks(Edit(), "m3");
    EXPECT_EQ(window_.GetCommandText(), "M3");
}

// A path the program puts there keeps its case; what is typed after it is upper-cased.
TEST_F(CommandWindowTest, TextSetByTheProgramKeepsItsCaseWhileTypingIsUpperCased) {
    window_.SetCommandText("/home/op/Jobs/part-1.tap");
    EXPECT_EQ(window_.GetCommandText(), "/home/op/Jobs/part-1.tap");
    // Moves the caret without selecting, which also drops the selection SetCommandText made.
    // Otherwise the typed text would replace the path.
    Edit()->end(false);
    QTest::keyClicks(Edit(), " x2");
    EXPECT_EQ(window_.GetCommandText(), "/home/op/Jobs/part-1.tap X2");
    Edit()->home(false);
    // Typing in front of the path shows that only the new character is upper-cased, not the whole
    // line again.
    QTest::keyClicks(Edit(), "g");
    EXPECT_EQ(window_.GetCommandText(), "G/home/op/Jobs/part-1.tap X2");
}

// The letter q sends its command on release as well as on press, while Enter runs the line on the
// press alone: its release and the state 0 add nothing.
TEST_F(CommandWindowTest, TheOutsideKeypadSendsCommandsOrKeysButTypesNothing) {
    window_.ForwardKeypadKey(uicore::kKeypadReleased, 'q');
    window_.ForwardKeypadKey(uicore::kKeypadPressed, 'q');
    EXPECT_EQ(sent_, Commands({cmd::kTransitSlow, cmd::kTransitSlow}));
    sent_.clear();
    window_.SetCommandText("G0 X1");
    window_.ForwardKeypadKey(uicore::kKeypadPressed, '\r');
    window_.ForwardKeypadKey(uicore::kKeypadReleased, '\r');
    window_.ForwardKeypadKey(0, '\r');
    EXPECT_EQ(sent_, Commands({cmd::kRun}));
    EXPECT_EQ(window_.GetCommandText(), "G0 X1");
}

TEST_F(CommandWindowTest, TheListKeepsTheNewest100LinesSelectedAndOnOneLineEach) {
    for (int i = 1; i <= 101; ++i) {
        // The colour equals the line's number, so a later check can tell that text and colour
        // moved together.
        window_.AddMessageLine({"LINE " + std::to_string(i), static_cast<std::uint32_t>(i)});
    }
    window_.AddMessageLine({"TAB\tAND\nFEED", 0x0000FF});
    MessageListWidget* list = window_.List();
    ASSERT_EQ(list->count(), 100);
    EXPECT_EQ(list->item(0)->text(), "LINE 3");
    EXPECT_EQ(list->item(0)->data(kLineColourRole).toUInt(), 3u);
    EXPECT_EQ(list->item(99)->text(), "TAB AND FEED");
    EXPECT_EQ(list->item(99)->data(kLineColourRole).toUInt(), 0x0000FFu);
    EXPECT_EQ(list->currentRow(), 99);
    // Must empty the stored lines as well as the widget, hence the two counts below.
    window_.ClearMessageList();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(g_MessageLines.Count(), 0);
}

}  // namespace
}  // namespace uitest
