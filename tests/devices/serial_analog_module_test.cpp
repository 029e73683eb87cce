// The serial analog output module on a pseudo-terminal: its command format, a module
// that answers late (at 300 baud no reply can be there at once), one that stops
// answering, sends from two threads, and the values of L51 and the S word in jobs.
#include <cctype>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/settings/settings_outputs.h"
#include "devices/serial_analog_module.h"
#include "devices/serial_ports.h"
#include "machine/spindle_output.h"
#include "jobs/runner/machine_job_fixture.h"
#include "pty_peer.h"

namespace {

using ptypeer::PtyPeer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Drives the serial analog module through a scripted peer, first by direct calls and then through
// job lines. The module sends one command a value and reads an answer to it, so what the peer is
// told to answer decides whether the port stays open. The peer also records the frames, which
// shows both what was sent and that nothing followed a failure. The settings and the open port are
// globals, so each fixture resets them before and after a test, and the port number must be set
// before the module is opened.
constexpr unsigned kModulePort = 5;
constexpr char kAnswer[] = "*\r";

class SerialAnalogModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSerialDevices();
        peer_.ServeAsCom(kModulePort);
        g_DacModulePort = kModulePort;
        g_DacInitial = 0.0f;
    }
    void TearDown() override {
        ResetSerialDevices();
        g_DacModulePort = 0;
        g_DacInitial = 0.0f;
    }
    PtyPeer peer_;
};

TEST(AnalogOutputCommand, SignAndMillivoltsInEightCharacters) {
    struct Case {
        float volts;
        const char* command;
    };
    for (const Case& c : std::vector<Case>{{5.0f, "$1AO+05000.00\r"},
                                           {-2.5f, "$1AO-02500.00\r"},
                                           {0.0f, "$1AO+00000.00\r"},
                                           {-0.0f, "$1AO+00000.00\r"},
                                           {80.0f, "$1AO+80000.00\r"},
                                           {0.0123f, "$1AO+00012.30\r"},
                                           {-100.0f, "$1AO-99999.99\r"}}) {
        EXPECT_EQ(AnalogOutputCommand(c.volts), c.command) << c.volts;
    }
}

TEST_F(SerialAnalogModuleTest, OpenWaitsForALateAnswerAndSendsTheStartValue) {
    g_DacInitial = 5.0f;
    // The answer comes after 300 ms, well inside the 1.13 s that the next test measures as the
    // wait for a silent module.
    peer_.Expect("$1AO+05000.00\r", kAnswer, 300);
    peer_.Start();
    EXPECT_EQ(g_SerialAnalogModule.Open(), 1) << "a module answering in 300 ms at 300 baud counts as there";
    EXPECT_EQ(peer_.Received(), "$1AO+05000.00\r");
    EXPECT_EQ(g_SerialAnalogModule.IsOpen(), 1);
}

TEST_F(SerialAnalogModuleTest, SilentModuleFailsOpenWithinTheLineTimeOfCommandAndReply) {
    peer_.Start();
    const Clock::time_point before = Clock::now();
    EXPECT_EQ(g_SerialAnalogModule.Open(), 0);
    const auto took = Clock::now() - before;
    // (14 + 20) characters of 10 bits at 300 baud: 1.13 s.
    EXPECT_GE(took, milliseconds(1100));
    EXPECT_LT(took, milliseconds(2000));
    EXPECT_EQ(g_SerialAnalogModule.IsOpen(), 0);
    // With the port closed, the send must fail without touching the line; the one frame checked
    // below is the start value that Open sent.
    EXPECT_EQ(g_SerialAnalogModule.SendValue(), 0);
    EXPECT_EQ(peer_.Frames(), std::vector<std::string>{"$1AO+00000.00\r"}) << "nothing more is sent";

    g_DacModulePort = 0;
    EXPECT_EQ(g_SerialAnalogModule.Open(), 0) << "no port configured";
    g_DacModulePort = 100000000;
    EXPECT_EQ(g_SerialAnalogModule.Open(), 0) << "the settings' unset port";
}

TEST_F(SerialAnalogModuleTest, ModuleThatStopsAnsweringGetsNoFurtherCommands) {
    // The script answers the start value and 1 V. The command for 2 V reaches the peer but finds
    // no step left, and its silence closes the port, so 3 V does not appear among the frames.
    peer_.Expect("$1AO+00000.00\r", kAnswer);
    peer_.Expect("$1AO+01000.00\r", kAnswer);
    peer_.Start();
    ASSERT_EQ(g_SerialAnalogModule.Open(), 1);
    EXPECT_EQ(g_SerialAnalogModule.SendValue(1.0f), 1);
    EXPECT_EQ(g_SerialAnalogModule.SendValue(2.0f), 0) << "no answer closes the port";
    EXPECT_EQ(g_SerialAnalogModule.SendValue(3.0f), 0);
    EXPECT_EQ(peer_.Frames(), (std::vector<std::string>{"$1AO+00000.00\r", "$1AO+01000.00\r", "$1AO+02000.00\r"}));
}

TEST_F(SerialAnalogModuleTest, SendsFromTwoThreadsArriveAsWholeFrames) {
    peer_.AnswerEachFrame(kAnswer);
    peer_.Start();
    ASSERT_EQ(g_SerialAnalogModule.Open(), 1);
    constexpr int kEach = 100;
    // Each thread adds to its own element, so the counts need no lock.
    std::vector<int> answered(2, 0);
    auto send = [&answered](int thread) {
        for (int k = 0; k < kEach; ++k) {
            // The values run from 0.01 to 1.00 V in one thread and from -0.01 to -1.00 V in the
            // other. All 200 differ from each other and from the start value 0, so a lost,
            // repeated or mixed frame lowers the count of distinct frames below 201.
            const float volts = (thread == 0 ? 1.0f : -1.0f) * static_cast<float>(k + 1) / 100.0f;
            answered[thread] += g_SerialAnalogModule.SendValue(volts);
        }
    };
    std::thread first(send, 0);
    std::thread second(send, 1);
    first.join();
    second.join();
    EXPECT_EQ(answered, std::vector<int>(2, kEach)) << "each call read the answer to its own command";
    const std::vector<std::string> frames = peer_.Frames();
    ASSERT_EQ(frames.size(), 2u * kEach + 1);
    // "$1AO", a sign, five digits, a point, two digits, CR: nothing of another frame inside.
    const auto whole = [](const std::string& frame) {
        // The length is checked first, so the indexes used after it exist. Index 4 is the sign, 5
        // to 9 are digits, 10 is the point, 11 and 12 are digits, and 13 is the CR.
        if (frame.size() != 14 || frame.compare(0, 4, "$1AO") != 0 || (frame[4] != '+' && frame[4] != '-')) return false;
        for (std::size_t i = 5; i < 13; ++i) {
            if (i == 10 ? frame[i] != '.' : !std::isdigit(static_cast<unsigned char>(frame[i]))) return false;
        }
        return frame[13] == '\r';
    };
    std::set<std::string> distinct;
    for (const std::string& frame : frames) {
        EXPECT_TRUE(whole(frame)) << frame;
        distinct.insert(frame);
    }
    EXPECT_EQ(distinct.size(), 2u * kEach + 1);
}

// L51 and the S word in jobs run to the card: the module gets each value as the line runs.
class SerialDacJobTest : public runnertest::MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        ResetSerialDevices();
        ResetOutputSettings();
        peer_.ServeAsCom(kModulePort);
        g_DacConfigured = 1;
        g_DacType = app::kDacSerialModule;
        g_DacModulePort = kModulePort;
        g_DacFullScale = 10.0f;
        g_SpindleOutputType = machine::kSpindleDac;
        // With 10 V at full scale and 24000 at full speed, S12000 asks for 12000 / 24000 * 10 = 5
        // V.
        g_SpindleMaxSpeed = 24000.0f;
    }
    void TearDown() override {
        ResetSerialDevices();
        ResetOutputSettings();
        MachineJobTest::TearDown();
    }
    PtyPeer peer_;
};

TEST_F(SerialDacJobTest, L51AndTheSpindleWordSendTheirVoltage) {
    peer_.AnswerEachFrame(kAnswer, 20);
    peer_.Start();
    StartSerialDac();
    ASSERT_EQ(g_DacConfigured, 1);
    ASSERT_EQ(RunLines("L51 V0\nL51 V-2.5\nS12000\nL51 P100\n"), 0);
    // The first frame is the value sent when the output starts, and the second is V0 of the job.
    // P100 is taken as a percentage of full scale, hence 10 V.
    EXPECT_EQ(peer_.Frames(), (std::vector<std::string>{"$1AO+00000.00\r", "$1AO+00000.00\r", "$1AO-02500.00\r",
                                                        "$1AO+05000.00\r", "$1AO+10000.00\r"}));
}

TEST_F(SerialDacJobTest, SilentModuleAtStartSwitchesTheOutputOff) {
    peer_.Start();
    StartSerialDac();
    // The failed start clears the setting, and that makes the job line fail with 45; the lone
    // frame shows that V1 was not sent.
    EXPECT_EQ(g_DacConfigured, 0);
    EXPECT_EQ(RunLines("L51 V1\n"), 45) << "the D/A output is off";
    EXPECT_EQ(peer_.Frames(), std::vector<std::string>{"$1AO+00000.00\r"});
}

}  // namespace
