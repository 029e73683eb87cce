// Start-up's serial D/A module on a pseudo-terminal named by the start's own registry:
// the start value reaches the module in demo mode, and a silent module is reported and
// switched off.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "data/settings/settings_outputs.h"
#include "data/texts/message_queue.h"
#include "devices/pty_peer.h"
#include "devices/serial_analog_module.h"
#include "platform/registry.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

// Drains the message queue into a list, oldest first. Reading consumes the lines, so a second call
// returns only what was queued since.
std::vector<std::string> ReportedLines() {
    std::vector<std::string> reported;
    while (!g_MessageQueue.IsEmpty()) {
        CCmdDisplayMsg line;
        g_MessageQueue.Front(line);
        reported.push_back(line.text);
        g_MessageQueue.Pop();
    }
    return reported;
}

// Adds a serial D/A to the demo settings. The port entry and the DA line are both written in
// SetUp, because Start reads them; a test must script the peer's replies before calling Start.
class StartupSerialDacTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        platform::RegistryStore store(options_.registryFolder);
        ASSERT_TRUE(store.WriteProfileString("Ports", "COM3", peer_.SlavePath()));
        WriteFile("MORVEX.INI", std::string(kDemoIni) + "DA=T2 C3 V10 I5\n");
    }
    ptypeer::PtyPeer peer_;
};

TEST_F(StartupSerialDacTest, DemoStartSendsTheStartValueToTheModule) {
    // With this reply scripted, the module answers the start command and stays open and
    // configured.
    peer_.Expect("\r", "*\r", 50);
    peer_.Start();
    ASSERT_TRUE(Start());
    // The start value I5 goes out as +05000.00, ended by a carriage return.
    EXPECT_EQ(peer_.Received(), "$1AO+05000.00\r");
    EXPECT_EQ(g_SerialAnalogModule.IsOpen(), 1);
    EXPECT_EQ(g_DacConfigured, 1);
    for (const std::string& line : ReportedLines()) {
        EXPECT_EQ(line.find("D/A Device"), std::string::npos) << line;
    }
    EXPECT_EQ(Exit(), 1);
}

TEST_F(StartupSerialDacTest, SilentModuleIsReportedAndTheOutputSwitchedOff) {
    // No reply is scripted, so the command is received but never answered.
    peer_.Start();
    ASSERT_TRUE(Start());
    // An exact match: the command is sent once and not repeated after the silence.
    EXPECT_EQ(peer_.Received(), "$1AO+05000.00\r") << "no further bytes";
    EXPECT_EQ(g_SerialAnalogModule.IsOpen(), 0);
    EXPECT_EQ(g_DacConfigured, 0);
    EXPECT_THAT(ReportedLines(), ::testing::Contains(::testing::HasSubstr("D/A Device Initialization Failed")));
    EXPECT_EQ(Exit(), 1);
}

}  // namespace
}  // namespace startuptest
