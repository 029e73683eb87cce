// The gas console's side window on the offscreen screen: built by the view for the two
// dialects that have one, its title and state words, and its buttons opening the error
// dialogs on a pseudo-terminal console through the real link, but not while the machine
// is busy, the focus going back to the view either way.
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/run_state.h"
#include "files/user_data/state.h"
#include "devices/gas_link.h"
#include "devices/pty_peer.h"
#include "devices/serial_ports.h"
#include "ui/modal_driver.h"
#include "motion/display/view_messages.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/panels/colour_controls.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/gas_error_dialogs.h"
#include "ui/windows/gas_console_window.h"

namespace uitest {
namespace {

// The tests write an AUTOGAS line and a layout, build the view, and look at the panel it puts in
// g_AutoGasWindow. State words are checked by setting g_AutoGasStatus and refreshing, without a
// console. The dialog tests start the link against a scripted peer, wait until the peer has
// received the last setting, and then click a button while a ModalDriver answers the dialog that
// blocks the click. The port number here must match the C7 in those settings lines, or the link
// would not reach the peer.
constexpr unsigned kConsolePort = 7;

class GasConsoleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSerialDevices();
        ResetAppState();
        SetDefaultSettings();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        peer_.ServeAsCom(kConsolePort);
        g_AppRunning = 1;
    }
    void TearDown() override {
        ResetSerialDevices();
        // The busy test leaves this at 1, and TearDown also runs after a failed assertion, so the
        // next test starts idle.
        g_PreviewMode = 0;
        g_AppRunning = 0;
        ResetAppState();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_.Path() + "/" + name, std::ios::binary) << text;
    }
    void ReadSettings(const std::string& line) {
        // A test may call this more than once, so the defaults are restored to keep values of the
        // earlier line out. The program folder is then set again, as the defaults may have
        // replaced it.
        SetDefaultSettings();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        Write("MORVEX.INI", line + "\n");
        LoadMachineIni((folder_.Path() + "/MORVEX.INI").c_str());
        Write("CncScrn.ini", "Display AGasWindow 600 10\n");
    }
    static QString Text(const char* name) {
        auto* label = g_AutoGasWindow != nullptr ? g_AutoGasWindow->findChild<QLabel*>(name) : nullptr;
        return label != nullptr ? label->text() : QString("<none>");
    }
    static CColorButton* Button(int id) {
        // Needs a standing panel, since g_AutoGasWindow is dereferenced without a check; callers
        // assert it first.
        return g_AutoGasWindow->findChild<CColorButton*>(QString("Button%1").arg(id));
    }
    static QString StatusShown(int status) {
        g_AutoGasStatus = status;
        // Refreshes directly instead of waiting for the view's timer, so the label can be read in
        // the same call.
        g_AutoGasWindow->RefreshStatus();
        return Text("Value");
    }

    // The link is on line with its last setting sent, so a queued command goes within one
    // reply delay.
    bool OnLine(const std::string& lastSetting) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Polls the bytes the peer has received, and gives up with false after 15 seconds. The
        // short wait keeps Qt events running in between.
        while (peer_.Received().find(lastSetting) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            QTest::qWait(1);
        }
        return true;
    }

    QApplication& app_ = QtTestApp();
    testing_support::TempFolder folder_;
    ptypeer::PtyPeer peer_;
    platform::RecordingViewPost posts_;
};

TEST_F(GasConsoleWindowTest, TitleAndStateWordsByDialectAndNoPanelForTheOthers) {
    struct Case {
        const char* settings;
        const char* title;
        bool errorList;
        std::vector<std::pair<int, const char*>> states;
    };
    // The same status has a different word in each dialect: 8 is SteadyState in the first and
    // IGNITE in the second. A status without a word of its own can show as its number, as 57 does.
    const Case cases[] = {
        {"AUTOGAS=T1 C7 B9600", "XD Status:", false, {{8, "SteadyState"}, {1, "Unknown"}, {-1, "NoResp."}}},
        {"AUTOGAS=T3 C7 B9600", "XPR Status:", true, {{8, "IGNITE"}, {-1, "UNKNOWN"}, {57, "57"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ReadSettings(c.settings);
        CncDoc document;
        CncView screen(document);
        ASSERT_NE(g_AutoGasWindow, nullptr);
        EXPECT_EQ(g_AutoGasWindow->geometry().topLeft(), QPoint(600, 10));
        EXPECT_EQ(Text("Title"), c.title);
        EXPECT_EQ(Button(CCncAutoGasWindow::kShowLastErrorId)->text(), "Show Last Error");
        EXPECT_EQ(Button(CCncAutoGasWindow::kShowErrorListId)->text(), "Show Error List");
        EXPECT_EQ(Button(CCncAutoGasWindow::kShowErrorListId)->isEnabled(), c.errorList);
        for (const auto& [status, text] : c.states) EXPECT_EQ(StatusShown(status), text) << status;
        // The view's timer refreshes it with its controls.
        g_AutoGasStatus = c.states.front().first;
        // The label still shows the last state of the case, for example "NoResp.", so finding the
        // first state's word afterwards proves that the ticks refreshed it. Nine ticks, 50 ms
        // apart, cover 400 ms.
        for (std::uint32_t nowMs = 1000; nowMs <= 1400; nowMs += 50) screen.Timer().Tick(nowMs);
        EXPECT_EQ(Text("Value"), c.states.front().second);
    }
    EXPECT_EQ(g_AutoGasWindow, nullptr) << "the panel went with its view";
    // The layout record is present in both rounds, so it is the settings that leave the panel out:
    // a dialect without one, then no AUTOGAS line at all.
    for (const char* settings : {"AUTOGAS=T2 C7 B9600", "AD=C4 T1"}) {
        ReadSettings(settings);
        CncDoc document;
        CncView screen(document);
        EXPECT_EQ(g_AutoGasWindow, nullptr) << settings;
    }
}

// Port 0: the link ends at once, and the panel stays with its buttons.
TEST_F(GasConsoleWindowTest, ThePanelStandsWhenTheLinkEndsAtOnce) {
    ReadSettings("AUTOGAS=T1 C0");
    CncDoc document;
    CncView screen(document);
    // The start succeeds even though the link has no port to work on; the end shows in the thread
    // flag after the stop.
    ASSERT_TRUE(StartAutoGasLink(&posts_));
    StopAutoGasLink();
    EXPECT_EQ(g_AutoGasThreadAlive.load(), 0);
    ASSERT_NE(g_AutoGasWindow, nullptr);
    EXPECT_EQ(StatusShown(-1), "NoResp.");
    screen.HandlePostedMessage(view::UM_AUTOGAS, -1, -1);
    EXPECT_NE(g_AutoGasWindow, nullptr);
}

// The reply delay is one the peer's thread meets on a loaded machine: a reply later than it
// is no reply, and the dialog would show the next question's.
TEST_F(GasConsoleWindowTest, TheButtonsOpenTheDialogsOnTheLiveConsole) {
    ReadSettings("AUTOGAS=T1 C7 B9600 D250");
    peer_.AnswerEvery(">00292<", ">002000815<");
    peer_.AnswerEvery(">00393<", ">00300204A<");
    peer_.Start();
    {
        CncDoc document;
        CncView screen(document);
        screen.show();
        ASSERT_TRUE(StartAutoGasLink(&posts_));
        ASSERT_TRUE(OnLine(">078"));
        QString shown;
        // The click below does not return while the dialog is open, so the driver must exist
        // before it. The label's text is copied out before accept, while the dialog is certain to
        // exist.
        ModalDriver<CAutoGasLastErrorDlg> driver([&](CAutoGasLastErrorDlg* dialog) {
            shown = ui::FindControlAs<QLabel>(dialog, 10227)->text();
            dialog->accept();
        });
        QTest::mouseClick(Button(CCncAutoGasWindow::kShowLastErrorId), Qt::LeftButton);
        EXPECT_EQ(driver.Times(), 1);
        EXPECT_EQ(shown, "NO PILOT ARC");
        // The link is stopped while the view and its panel still stand, and before the second
        // dialect takes over the port.
        StopAutoGasLink();
    }

    // The peer started above goes on serving the port; only the device state and the settings
    // start over for the second dialect.
    ResetSerialDevices();
    ReadSettings("AUTOGAS=T3 C7 B9600 D250");
    peer_.AnswerEvery(">784 cC3<", ">784000 542 c0E<");
    CncDoc document;
    CncView screen(document);
    screen.show();
    ASSERT_TRUE(StartAutoGasLink(&posts_));
    // The peer has heard both links, so this waits for a setting in the second dialect's own form.
    ASSERT_TRUE(OnLine(">603 cB9<"));
    QStringList lines;
    ModalDriver<CAutoGasErrorListDlg> driver([&](CAutoGasErrorListDlg* dialog) {
        auto* active = ui::FindControlAs<QListWidget>(dialog, 10230);
        for (int i = 0; i < active->count(); ++i) lines << active->item(i)->text();
        dialog->accept();
    });
    QTest::mouseClick(Button(CCncAutoGasWindow::kShowErrorListId), Qt::LeftButton);
    EXPECT_EQ(driver.Times(), 1);
    // Comparing the whole list checks the number of entries as well as the text.
    EXPECT_EQ(lines, QStringList{"FAILURE - LOW FLOW-COOLANT"});
}

TEST_F(GasConsoleWindowTest, WhileBusyNoDialogOpensAndTheFocusGoesBackToTheView) {
    ReadSettings("AUTOGAS=T3 C7 B9600 D20");
    CncDoc document;
    CncView screen(document);
    screen.show();
    screen.activateWindow();
    // Qt reports no focus widget while none of the application's windows is active, so the focus
    // checks need an active window first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // Where the view puts its focus (it may hand it on to the command line).
    screen.setFocus();
    QWidget* viewFocus = QApplication::focusWidget();
    ASSERT_NE(viewFocus, nullptr);
    // Preview mode is enough to make the machine count as busy, so this test needs neither a link
    // nor a started peer.
    g_PreviewMode = 1;
    // Should a dialog open after all, it is rejected and counted, and the test fails instead of
    // hanging in the modal loop.
    ModalDriver<QDialog> driver([](QDialog* dialog) { dialog->reject(); });
    for (int id : {CCncAutoGasWindow::kShowLastErrorId, CCncAutoGasWindow::kShowErrorListId}) {
        // With this policy a click leaves the focus on the button, so its return to the view has
        // to come from the button's own handling.
        Button(id)->setFocusPolicy(Qt::StrongFocus);
        Button(id)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), Button(id));
        QTest::mouseClick(Button(id), Qt::LeftButton);
        EXPECT_EQ(driver.Times(), 0) << id;
        EXPECT_EQ(QApplication::focusWidget(), viewFocus) << id;
    }
}

}  // namespace
}  // namespace uitest
