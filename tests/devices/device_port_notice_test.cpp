// A configured serial device whose port does not open leaves one line in the message
// list naming the device, its port and why, and no box: the device's thread ends as
// before, but a wiring or permission fault no longer looks like a device that is merely
// silent. Each device is tried on a pseudo-terminal that another opener holds, and on a
// device path that does not exist.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/texts/message_queue.h"
#include "devices/ad_monitor.h"
#include "devices/com_port.h"
#include "devices/gas_link.h"
#include "devices/keypad_terminal.h"
#include "devices/serial_ports.h"
#include "devices/serial_remote.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "height_fixture.h"
#include "pty_peer.h"

namespace portnoticetest {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kNoticePort = 9;

bool WaitUntilTrue(const std::function<bool()>& done, std::chrono::milliseconds limit = 10000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<std::string> QueuedLines() {
    std::vector<std::string> lines;
    while (!g_MessageQueue.IsEmpty()) {
        CCmdDisplayMsg line;
        g_MessageQueue.Front(line);
        lines.push_back(line.text);
        g_MessageQueue.Pop();
    }
    return lines;
}

struct DeviceCase {
    const char* name;      // as the line names it
    const char* setting;   // the MORVEX.INI line, port left to add
    std::function<bool(platform::ViewPost*)> start;
    std::function<bool()> ended;
    std::function<void()> stop;
};

std::vector<DeviceCase> Devices() {
    return {
        {"Keypad terminal", "KEYPAD=B9600 P1 C",
         [](platform::ViewPost* view) { return StartKeypadThread({view, 100ms}); },
         [] { return g_KeypadThreadAlive.load() == 0; }, [] { StopKeypadThread(3s); }},
        {"Serial remote control", "MPG=B9600 C", StartSerialMpgThread,
         [] { return g_SerialMpgThreadAlive.load() == 0; }, [] { StopSerialMpgThread(3s); }},
        {"Gas console", "AUTOGAS=T1 B9600 D100 C", StartAutoGasLink,
         [] { return g_AutoGasThreadAlive.load() == 0; }, StopAutoGasLink},
        {"A/D meter", "AD=T2 C", StartADMonitor, [] { return g_ADMonitorThreadAlive.load() == 0; },
         StopADMonitor},
    };
}

class DevicePortNoticeTest : public heighttest::HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        ResetSerialDevices();
        g_MessageQueue.Clear();
        g_AppRunning = 1;
    }
    void TearDown() override {
        ResetSerialDevices();
        g_MessageQueue.Clear();
        g_AppRunning = 0;
        unsetenv(("MORVEX_COM" + std::to_string(kNoticePort)).c_str());
        HeightBlockTest::TearDown();
    }

    // Reads the device's line alone as the settings file would and runs the device until its thread ends.
    std::vector<std::string> RunUntilEnded(const DeviceCase& device) {
        const std::string path = folder_.Path() + "/MORVEX.INI";
        std::ofstream(path, std::ios::binary) << device.setting << kNoticePort << "\n";
        SetDefaultSettings();
        LoadMachineIni(path.c_str());
        g_MessageQueue.Clear();
        EXPECT_TRUE(device.start(&view_)) << device.name;
        EXPECT_TRUE(WaitUntilTrue(device.ended)) << device.name << " thread still running";
        device.stop();
        return QueuedLines();
    }
};

TEST_F(DevicePortNoticeTest, APortThatDoesNotOpenIsNamedOnceWithItsReasonAndNoBox) {
    for (const DeviceCase& device : Devices()) {
        SCOPED_TRACE(device.name);
        // Held by another opener: the line is there, its device is in use.
        {
            ptypeer::PtyPeer peer;
            peer.ServeAsCom(kNoticePort);
            CComPort other;
            ASSERT_EQ(other.OpenPath(peer.SlavePath(), 9600, 8, devices::kParityNone, devices::kStopOne), 1);
            const std::vector<std::string> lines = RunUntilEnded(device);
            const std::vector<std::string> expected = {"Device Initialization Failed - " + std::string(device.name) +
                                                       " COM9 (" + peer.SlavePath() +
                                                       "): in use by another program"};
            EXPECT_EQ(lines, expected);
            ResetSerialDevices();
        }
        // A device that is not there.
        setenv(("MORVEX_COM" + std::to_string(kNoticePort)).c_str(), "/dev/morvex-no-such-tty", 1);
        const std::vector<std::string> lines = RunUntilEnded(device);
        const std::vector<std::string> expected = {"Device Initialization Failed - " + std::string(device.name) +
                                                   " COM9 (/dev/morvex-no-such-tty): No such file or directory"};
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(prompt_.Boxes().empty());
        ResetSerialDevices();
    }
}

}  // namespace
}  // namespace portnoticetest
