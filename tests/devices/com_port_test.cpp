// The serial port on a pseudo-terminal: line settings as the slave reports them, the
// second opener refused, reads that never wait, a closed port, and the write time-out.
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/com_port.h"
#include "devices/serial_ports.h"
#include "platform/registry.h"
#include "platform/temp_folder.h"
#include "pty_peer.h"

namespace {

using ptypeer::PtyPeer;
using Clock = std::chrono::steady_clock;

// Each case is checked twice: ComFrameBits must give the full frame bits, while the slave's own
// settings are compared only under the KeptFrameBits mask, since a pty need not read back every
// bit. The first case, 7 bits with mark parity, expects CS7, PARENB, PARODD and CMSPAR together;
// space parity differs from it by leaving PARODD out.
TEST(ComPort, LineSettingsReadBackFromTheSlave) {
    struct Case {
        unsigned baud;
        int dataBits;
        int parity;
        int stopBits;
        tcflag_t frame;
        speed_t speed;
    };
    const std::vector<Case> cases = {
        {300, 7, devices::kParityMark, devices::kStopOne, CS7 | PARENB | PARODD | CMSPAR, B300},
        {9600, 8, devices::kParityEven, devices::kStopOne, CS8 | PARENB, B9600},
        {19200, 8, devices::kParityOdd, devices::kStopOne, CS8 | PARENB | PARODD, B19200},
        {1200, 8, devices::kParitySpace, devices::kStopOne, CS8 | PARENB | CMSPAR, B1200},
        {115200, 8, devices::kParityNone, devices::kStopTwo, CS8 | CSTOPB, B115200},
    };
    const tcflag_t kept = PtyPeer::KeptFrameBits();
    // Both sides of the comparison below are masked, so a bit missing from the mask would compare
    // equal whatever the port had set. This keeps the parity and stop-bit cases from passing on
    // nothing.
    EXPECT_EQ(kept & (PARODD | CMSPAR | CSTOPB), static_cast<tcflag_t>(PARODD | CMSPAR | CSTOPB))
        << "the pty reads back at least the parity kind and the stop bits";
    for (const Case& c : cases) {
        unsigned frame = 0;
        ASSERT_TRUE(ComFrameBits(c.dataBits, c.parity, c.stopBits, frame));
        EXPECT_EQ(frame, c.frame) << c.baud;
        // A new pty and port for each case, because a port that is already open keeps its first
        // settings. Declared in this order, the port is destroyed and closed before its pty goes.
        PtyPeer peer;
        CComPort port;
        ASSERT_EQ(port.OpenPath(peer.SlavePath(), c.baud, c.dataBits, c.parity, c.stopBits), 1) << c.baud;
        const termios line = peer.SlaveSettings();
        EXPECT_EQ(line.c_cflag & kept, c.frame & kept) << c.baud;
        EXPECT_EQ(cfgetospeed(&line), c.speed) << c.baud;
        EXPECT_EQ(cfgetispeed(&line), c.speed) << c.baud;
        EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u) << "no echo, no line editing";
        EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF), 0u) << "no CR or flow translation";
        EXPECT_EQ(line.c_oflag & OPOST, 0u);
        EXPECT_EQ(line.c_cflag & CRTSCTS, 0u);
    }
}

// Opening an open port returns 1 but changes nothing: the slave still reports B300 after 9600 was
// asked for. A return of 1 therefore means that the port is open, not that the settings just
// passed are in force.
TEST(ComPort, OpenKeepsTheFirstSettingsAndRefusesWhatTheLineHasNot) {
    PtyPeer peer;
    CComPort port;
    ASSERT_EQ(port.OpenPath(peer.SlavePath(), 300, 7, devices::kParityMark, devices::kStopOne), 1);
    EXPECT_EQ(port.OpenPath(peer.SlavePath(), 9600, 8, devices::kParityNone, devices::kStopOne), 1);
    const termios kept = peer.SlaveSettings();
    EXPECT_EQ(cfgetospeed(&kept), static_cast<speed_t>(B300));
    // The refusals below are tried from a closed port, as an open one has just answered 1 without
    // taking the new settings.
    port.Close();

    struct Case {
        unsigned baud;
        int dataBits;
        int parity;
        int stopBits;
    };
    // The rows put the unusable value in turn in the rate (0, then 12345), the data bits (9), the
    // parity (5) and the stop bits (3), so a failing row points at one argument.
    for (const Case& c : std::vector<Case>{{0, 8, 0, 0}, {12345, 8, 0, 0}, {9600, 9, 0, 0}, {9600, 8, 5, 0}, {9600, 8, 0, 3}}) {
        EXPECT_EQ(port.OpenPath(peer.SlavePath(), c.baud, c.dataBits, c.parity, c.stopBits), 0)
            << c.baud << " " << c.dataBits << " " << c.parity << " " << c.stopBits;
        EXPECT_EQ(port.IsOpen(), 0);
    }
}

// The ports are objects of one process, so the refusal has to hold between two openers in the same
// program as well as between programs.
TEST(ComPort, SecondOpenerIsRefusedUntilTheFirstCloses) {
    PtyPeer peer;
    peer.ServeAsCom(7);
    CComPort first;
    CComPort second;
    ASSERT_EQ(first.Open(7, 9600, 8, devices::kParityNone, devices::kStopOne), 1);
    EXPECT_EQ(second.Open(7, 9600, 8, devices::kParityNone, devices::kStopOne), 0);
    EXPECT_EQ(first.Close(), 1);
    EXPECT_EQ(second.Open(7, 9600, 8, devices::kParityNone, devices::kStopOne), 1);
    {
        // The port that second took over is as exclusive as it was under first.
        CComPort third;
        EXPECT_EQ(third.Open(7, 9600, 8, devices::kParityNone, devices::kStopOne), 0);
    }
    second.Close();
    {
        // This one is left to its destructor without a Close; if that kept the device, the last
        // Open would return 0.
        CComPort scoped;
        EXPECT_EQ(scoped.Open(7, 9600, 8, devices::kParityNone, devices::kStopOne), 1);
    }
    EXPECT_EQ(first.Open(7, 9600, 8, devices::kParityNone, devices::kStopOne), 1) << "destroying a port closes it";
}

TEST(ComPort, ComNumbersOutsideOneTo255OpenNothing) {
    // Zero and 256 lie directly beside the valid range, and the third value has far more digits
    // than a COM number can have.
    for (unsigned n : {0u, 256u, 100000000u}) {
        EXPECT_EQ(ComPortDevicePath(n), "") << n;
        CComPort port;
        EXPECT_EQ(port.Open(n, 9600, 8, devices::kParityNone, devices::kStopOne), 0) << n;
    }
}

// The sources are added from the weakest to the strongest, and each must override the one before.
// With neither a registry entry nor a variable, the number drops by one: COM3 is /dev/ttyS2.
TEST(ComPort, DeviceNameFromRegistryThenVariableThenTheSystemsPort) {
    testing_support::TempFolder registry;
    SetComPortRegistryFolder(registry.Path());
    EXPECT_EQ(ComPortDevicePath(3), "/dev/ttyS2");
    PtyPeer peer;
    peer.ServeAsCom(3);
    EXPECT_EQ(ComPortDevicePath(3), peer.SlavePath());
    {
        platform::RegistryStore store(registry.Path());
        ASSERT_TRUE(store.WriteProfileString("Ports", "COM3", "/dev/ttyUSB9"));
    }
    EXPECT_EQ(ComPortDevicePath(3), "/dev/ttyUSB9");
    // COM4 has no entry of its own, so it still falls through to the system's port; the entry for
    // COM3 does not affect it.
    EXPECT_EQ(ComPortDevicePath(4), "/dev/ttyS3");
    ResetSerialDevices();
}

TEST(ComPort, ReadNeverWaitsAndTakesWhatCame) {
    PtyPeer peer;
    CComPort port;
    ASSERT_EQ(port.OpenPath(peer.SlavePath(), 300, 7, devices::kParityMark, devices::kStopOne), 1);
    char buffer[32];
    const Clock::time_point before = Clock::now();
    // The peer has not started, so no byte can have come: 0 here means nothing yet, and the 50 ms
    // limit tells an immediate return from a wait.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(50));

    peer.Start();
    EXPECT_EQ(port.Write("$1RD\r", 5), 5);
    ASSERT_TRUE(peer.WaitForFrames(1, std::chrono::seconds(10)));
    EXPECT_EQ(peer.Received(), "$1RD\r") << "bytes pass unchanged, CR included";
    peer.Send("*+0512\r\n");
    int got = 0;
    std::string reply;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
    // With room for 3 bytes a call, the 8-byte reply takes at least three reads (3, 3 and 2), so
    // what did not fit must stay for the next call. A read of 0 just goes round again until the
    // deadline.
    while (reply.size() < 8 && Clock::now() < until) {
        got = port.Read(buffer, 3);
        EXPECT_LE(got, 3);
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(reply, "*+0512\r\n") << "no CR or LF translation on input";
}

// A port that was never opened and one that was opened and closed must behave alike: transfers
// return 0, and Close returns 1 even with nothing to close.
TEST(ComPort, ClosedPortTouchesNoDevice) {
    CComPort port;
    char buffer[8] = {};
    EXPECT_EQ(port.Write("x", 1), 0);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(port.Close(), 1);
    EXPECT_EQ(port.IsOpen(), 0);
    PtyPeer peer;
    ASSERT_EQ(port.OpenPath(peer.SlavePath(), 300, 7, devices::kParityMark, devices::kStopOne), 1);
    port.Close();
    EXPECT_EQ(port.Write("x", 1), 0);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(port.Close(), 1);
}

TEST(ComPort, WriteToAPeerThatNeverReadsGivesUpAfterFiveSeconds) {
    PtyPeer peer;
    CComPort port;
    ASSERT_EQ(port.OpenPath(peer.SlavePath(), 9600, 8, devices::kParityNone, devices::kStopOne), 1);
    // 1 << 20 is 1048576 bytes, more than the pty buffers while nobody reads. Part of it goes
    // through and the rest blocks, hence a count above 0 but below the block's size.
    const std::string block(1 << 20, 'x');
    const Clock::time_point before = Clock::now();
    const int written = port.Write(block.data(), block.size());
    const auto took = Clock::now() - before;
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(block.size()));
    // The lower bound leaves 100 ms for timing differences around five seconds; the upper one
    // leaves two seconds for a loaded machine.
    EXPECT_GE(took, std::chrono::milliseconds(4900));
    EXPECT_LT(took, std::chrono::milliseconds(7000));
}

}  // namespace
