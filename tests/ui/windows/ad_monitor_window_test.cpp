// The A/D monitor's side window on the offscreen screen: built from the layout's
// ADMonitor record with its rows and labels, and fed by the real meter thread on a
// pseudo-terminal through the view's handler of UM_ADMON_METER.
#include <QLabel>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/run_state.h"
#include "files/user_data/state.h"
#include "devices/ad_monitor.h"
#include "devices/pty_peer.h"
#include "devices/serial_ports.h"
#include "motion/display/view_messages.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"
#include "ui/label_room.h"
#include "ui/qt_test_app.h"
#include "ui/windows/ad_monitor_window.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"

namespace uitest {
namespace {

// Each test writes a machine settings line and a screen layout into a temporary folder, builds a
// CncDoc and a CncView, and reads the labels of the panel that g_AdMonWindow then points to. Both
// files must be written and the settings loaded before the view is constructed, because the panel
// is made or left out at that moment. Readings reach the panel as messages handed to the view,
// either recorded from the meter thread or made up by the test. SetUp and TearDown reset the
// global state that the tests share.
class AdMonitorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSerialDevices();
        ResetAppState();
        SetDefaultSettings();
        // Set after SetDefaultSettings, so that the defaults cannot replace it; the view finds the
        // test's CncScrn.ini through this folder.
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        peer_.ServeAsCom(4);
        g_AppRunning = 1;
    }
    void TearDown() override {
        ResetSerialDevices();
        g_AppRunning = 0;
        ResetAppState();
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next call reads it.
        std::ofstream(folder_.Path() + "/" + name, std::ios::binary) << text;
    }
    void ReadSettings(const std::string& line) {
        Write("MORVEX.INI", line + "\n");
        LoadMachineIni((folder_.Path() + "/MORVEX.INI").c_str());
    }
    static QString Text(const char* name) {
        auto* label = g_AdMonWindow != nullptr ? g_AdMonWindow->findChild<QLabel*>(name) : nullptr;
        return label != nullptr ? label->text() : QString("<none>");
    }

    QApplication& app_ = QtTestApp();
    testing_support::TempFolder folder_;
    ptypeer::PtyPeer peer_;
    platform::RecordingViewPost posts_;
};

TEST_F(AdMonitorWindowTest, MeterReadingReachesThePanelThroughTheViewsHandler) {
    ReadSettings("AD=C4 T2 A1.5 B3");
    Write("CncScrn.ini", "Display ADMonitor 600 10 1 1\n");
    CncDoc document;
    CncView screen(document);
    ASSERT_NE(g_AdMonWindow, nullptr);
    EXPECT_EQ(g_AdMonitor.panel, 1);
    EXPECT_EQ(g_AdMonWindow->geometry().topLeft(), QPoint(600, 10));
    EXPECT_EQ(Text("ValueLabel"), "Volts:");
    EXPECT_EQ(Text("MinLabel"), "Min:");
    EXPECT_EQ(Text("MaxLabel"), "Max:");
    EXPECT_EQ(Text("ValueBox"), "");

    peer_.AnswerEachFrame("*+0512\r", 5);
    peer_.Start();
    ASSERT_TRUE(StartADMonitor(&posts_));
    ASSERT_TRUE(posts_.WaitForCount(3, std::chrono::seconds(10)));
    // The meter stops before the recorded messages are walked, and they are replayed on the test's
    // own thread, where the widgets may be touched.
    StopADMonitor();
    for (const auto& post : posts_.Messages()) screen.HandlePostedMessage(post.message, post.wParam, post.lParam);
    EXPECT_EQ(Text("ValueBox"), " 5.12");
    EXPECT_EQ(Text("MinBox"), " 1.50");
    EXPECT_EQ(Text("MaxBox"), " 3.00");
}

TEST_F(AdMonitorWindowTest, RowsFollowTheLayoutAndNoPanelWithoutTheMeter) {
    ReadSettings("AD=C4 T1 L0 H10 X0 Y100");
    Write("CncScrn.ini", "Display ADMonitor 5 6 0 1\n");
    {
        CncDoc document;
        CncView screen(document);
        ASSERT_NE(g_AdMonWindow, nullptr);
        EXPECT_EQ(Text("ValueLabel"), "Amps:");
        EXPECT_EQ(Text("MinLabel"), "<none>");
        EXPECT_EQ(Text("MaxLabel"), "Max:");
        // The same 512 that reads 5.12 on the voltage meter is ten times that here, 51.20, as a 0
        // to 10 range mapped onto 0 to 100 gives. This settings line has no A or B value, so the
        // Max row has no limit to show.
        screen.HandlePostedMessage(view::UM_ADMON_METER, 1, 512);
        EXPECT_EQ(Text("ValueBox"), " 51.20");
        EXPECT_EQ(Text("MaxBox"), " NA");
    }
    EXPECT_EQ(g_AdMonWindow, nullptr) << "the panel went with its view";

    // The layout file still holds its ADMonitor record, so the missing panel is due to the meter
    // type alone.
    ReadSettings("AD=C4 T7");
    CncDoc document;
    CncView screen(document);
    EXPECT_EQ(g_AdMonWindow, nullptr);
    EXPECT_EQ(g_AdMonitor.panel, 0);
}

TEST_F(AdMonitorWindowTest, TheLabelsShowTheirWholeTextUnderThisScreensFont) {
    const struct {
        const char* type;
        const char* label;
    } meters[] = {{"T1 L0 H10 X0 Y100", "Amps:"}, {"T2 A1.5 B3", "Volts:"}};
    Write("CncScrn.ini", "Display ADMonitor 5 6 1 1\n");
    for (const auto& meter : meters) {
        SCOPED_TRACE(meter.label);
        ReadSettings(std::string("AD=C4 ") + meter.type);
        CncDoc document;
        CncView screen(document);
        ASSERT_NE(g_AdMonWindow, nullptr);
        EXPECT_EQ(Text("ValueLabel"), meter.label);
        EXPECT_EQ(LabelRoomFaults(g_AdMonWindow), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace uitest
