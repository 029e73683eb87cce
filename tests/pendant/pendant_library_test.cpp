// Both pendant libraries as the controller meets them: loaded with dlopen, posting from
// their own reader thread, sending feature reports to a scripted pendant.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>

#include "pendant/core/check_byte.h"
#include "pendant/loaded_pendant.h"

namespace pendant_test {
namespace {

using pendant::kMessageIdle;
using pendant::kMessageInput;

// The tests load each library, open it with a recording window, and compare return codes, posted
// messages and sent feature reports. Shipped builds are checked for their exports and for opening
// without a device; the test builds run against the fake device and clock. Cases common to both
// libraries are parameterized, and each library then has its own fixture. The script goes in
// before init and open, so neither meets real hardware or the real time. This date supplies the
// day number found in display headers and check bytes.
constexpr std::time_t kSeventeenth = 1797465600;  // 2026-12-17 00:00 UTC

std::set<std::string> DynamicExports(const std::string& file) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only " + ProgramFolder() + "/" + file;
    // If the command cannot start, the pointer is null, the loop is skipped and the set stays
    // empty, which fails the comparison.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        char type = 0;
        char name[400] = {};
        unsigned long long address = 0;
        // T and W are global and weak functions, so exported data is not counted. The width of 399
        // leaves room for the terminator.
        if (std::sscanf(line, "%llx %c %399s", &address, &type, name) == 3 && (type == 'T' || type == 'W')) {
            names.insert(name);
        }
    }
    return names;
}

// Drops the id byte of each report and joins the payloads. `from` skips the reports of earlier
// sends.
std::vector<std::uint8_t> Joined(const std::vector<std::vector<std::uint8_t>>& reports, std::size_t from = 0) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = from; i < reports.size(); ++i) bytes.insert(bytes.end(), reports[i].begin() + 1, reports[i].end());
    return bytes;
}

TEST(PendantLibraries, ShippedBuildsExportExactlyTheirNames) {
    EXPECT_EQ(DynamicExports("Jogbox.so"), (std::set<std::string>{"XSendOutput", "XClose", "Xinit", "XGetInput", "XOpen"}));
    EXPECT_EQ(DynamicExports("JogboxB.so"), (std::set<std::string>{"XSendOutput", "XClose", "Xinit", "XGetInput", "XOpen",
                                                                   "XWritDev", "GetDeviceData"}));
    struct Case {
        const char* file;
        int init;
    };
    for (const Case& c : {Case{"Jogbox.so", -1}, Case{"JogboxB.so", 0}}) {
        LoadedPendant library(c.file);
        // A shipped build has no script entry, so it cannot be given the fake device.
        EXPECT_EQ(library.Symbol("PendantTestScript"), nullptr);
        EXPECT_EQ(library.init(), c.init) << c.file;
        PostRecorder posts;
        const pendant::PendantWindow window = posts.Window();
        EXPECT_EQ(library.open(&window), 100) << c.file << ": no pendant is plugged in here";
    }
}

class PendantLibrary : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        g_FakeNow = kSeventeenth + 3600;
        library = std::make_unique<LoadedPendant>(GetParam());
        library->Script(device);
        library->init();
    }
    // Unloads the library while the device and recorder it points to are still alive.
    void TearDown() override { library.reset(); }
    // The input length by which each library recognizes its input node: 6 bytes for the first, 8
    // for the second.
    int InputLength() const { return std::string(GetParam()) == "JogboxTest.so" ? 6 : 8; }

    FakeHid device;
    PostRecorder posts;
    std::unique_ptr<LoadedPendant> library;
};

// A null window is refused with 103 before any device is looked for. The two enumerations counted
// later come from the failed open and the first successful one; opening an open library answers 0
// without searching again.
TEST_P(PendantLibrary, OpensOnceAndRefusesNoWindow) {
    EXPECT_EQ(library->open(nullptr), 103);
    EXPECT_EQ(device.Enumerations(), 0);
    const pendant::PendantWindow window = posts.Window();
    EXPECT_EQ(library->open(&window), 100);
    EXPECT_EQ(device.OpenHandles(), 0);
    device.Plug(InputLength());
    EXPECT_EQ(library->open(&window), 0);
    EXPECT_EQ(library->open(&window), 0);
    EXPECT_EQ(device.Enumerations(), 2);
    EXPECT_EQ(device.OpenHandles(), 2);
    const auto started = std::chrono::steady_clock::now();
    library->close();
    // The reader may be waiting inside a read, so the bound shows that closing does not hang on
    // it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(device.OpenHandles(), 0);
    library->close();
}

TEST_P(PendantLibrary, OnlyBothRolesOpenTheLibrary) {
    // One byte too many keeps the input node from matching, while the display node still does. No
    // handle may stay open after that, and the next open must search again.
    device.Plug(InputLength() + 1);
    const pendant::PendantWindow window = posts.Window();
    EXPECT_EQ(library->open(&window), 100) << "a display without its input is no opening";
    EXPECT_EQ(device.OpenHandles(), 0);
    EXPECT_EQ(library->open(&window), 100);
    EXPECT_EQ(device.Enumerations(), 2);
}

TEST_P(PendantLibrary, UnpluggedReaderIdlesAndTheNextSendReopens) {
    device.Plug(InputLength());
    const pendant::PendantWindow window = posts.Window();
    ASSERT_EQ(library->open(&window), 0);
    device.Unplug();
    // Only the second library posts idle messages while unplugged. Three of them take at least 150
    // ms, so the reader is paced and does not spin.
    const bool second = std::string(GetParam()) == "JogboxBTest.so";
    if (second) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(posts.WaitFor(kMessageIdle, 3).size(), 3u);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    }
    // The reader notices the unplugging on its own thread, so the test polls for up to ten
    // seconds.
    for (int waited = 0; device.OpenHandles() != 0 && waited < 1000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(device.OpenHandles(), 0) << "the failed read closes both handles";
    std::uint8_t length = 1;
    const char text[] = "1:1";
    // A send without a device tries to reopen and answers 100 each time; once the pendant is back,
    // the same call reopens both nodes and sends.
    EXPECT_EQ(library->send(text, &length), 100);
    EXPECT_EQ(library->send(text, &length), 100);
    device.Plug(InputLength());
    EXPECT_EQ(library->send(text, &length), 0);
    EXPECT_EQ(device.OpenHandles(), 2);
    device.Deliver(std::vector<std::uint8_t>(static_cast<std::size_t>(InputLength()), 0));
    EXPECT_EQ(posts.WaitFor(kMessageInput, 1).size(), 1u) << "the reader reads again after reopening";
    if (!second) {
        // A time-out of 0 looks at what has been posted so far without waiting.
        EXPECT_TRUE(posts.WaitFor(kMessageIdle, 1, 0).empty());
    }
}

TEST_P(PendantLibrary, FailedFeatureReportAnswers101) {
    device.Plug(InputLength());
    const pendant::PendantWindow window = posts.Window();
    ASSERT_EQ(library->open(&window), 0);
    // The allowance counts from this call. The first library has sent nothing yet and gets one
    // more report through; the second has sent its greeting and gets two. Both texts need more
    // than that, so the send fails midway.
    device.FailFeatureAfter(static_cast<int>(device.Features().size()) + 1);
    std::uint8_t length = 20;
    const char text[] = "1.000:2.000:3.000:4.000:5.000:0.10:mm";
    EXPECT_EQ(library->send(text, &length), 101);
}

INSTANTIATE_TEST_SUITE_P(Both, PendantLibrary, ::testing::Values("JogboxTest.so", "JogboxBTest.so"));

class FirstPendant : public ::testing::Test {
protected:
    void SetUp() override {
        g_FakeNow = kSeventeenth;
        library.Script(device);
        library.init();
        device.Plug(6);
        ASSERT_EQ(library.open(&window), 0);
    }
    FakeHid device;
    PostRecorder posts;
    pendant::PendantWindow window = posts.Window();
    // Declared last and so destroyed first, while the window, recorder and device it uses still
    // exist.
    LoadedPendant library{"JogboxTest.so"};
};

TEST_F(FirstPendant, ReportsArePostedFromTheReaderThread) {
    device.Deliver({1, 0, 0, 0, 0, 0});
    device.Deliver({1, 22, 3, 0x11, 0xFE, 9});
    const std::vector<Posted> got = posts.WaitFor(kMessageInput, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, 257u);
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_EQ(got[1].wParam, 256u);
    // Bytes 1 to 4 of the report in little-endian order: 22, 3, 0x11 and 0xFE make 0xFE110316.
    EXPECT_EQ(static_cast<std::uint32_t>(got[1].lParam), 0xFE110316u);
    EXPECT_NE(got[1].thread, std::this_thread::get_id());
    int values[4] = {};
    std::uint8_t count = 0;
    EXPECT_EQ(library.getInput(values, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(static_cast<std::uint32_t>(values[0]), 0xFE110316u);
    // The first read clears the top byte, the wheel's 0xFE, while the other three keep their
    // state.
    EXPECT_EQ(library.getInput(values, &count), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(values[0]), 0x00110316u) << "a wheel delta is reported once";
}

TEST_F(FirstPendant, DisplayTextGoesOutAsFeatureReports) {
    const char text[] = "1.500:-0.250:0.000:0.000:11.500:9.750:-5.000:0.000:100:12000:100:12000:0.10:  mm";
    std::uint8_t length = 0;
    ASSERT_EQ(library.send(text, &length), 0);
    EXPECT_EQ(length, 37);
    const auto reports = device.Features();
    // Each report carries seven bytes after its id, so 37 bytes need six reports, and the last
    // five of the 42 are zero.
    ASSERT_EQ(reports.size(), 6u);
    for (const auto& report : reports) EXPECT_EQ(report[0], 6);
    const std::vector<std::uint8_t> bytes = Joined(reports);
    // The day of the month from the fake clock.
    EXPECT_EQ(bytes[2], 17);
    EXPECT_EQ(bytes[35], 3);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 37, bytes.end()), std::vector<std::uint8_t>(5, 0));
    EXPECT_EQ(library.send("", &length), 103);

    device.Deliver({1, 0, 0, 0x18, 0, 0});
    // The reader must have handled the report before the next send, or the text would still go out
    // in the old order.
    posts.WaitFor(kMessageInput, 1);
    ASSERT_EQ(library.send(text, &length), 0);
    const std::vector<std::uint8_t> reordered = Joined(device.Features(), 6);
    // In the first send this word was 1 and the one at byte 15 was 11. Three fields of four bytes
    // follow the three header bytes, so the second group starts at 3 + 12 = 15.
    EXPECT_EQ(reordered[3] | (reordered[4] << 8), 0) << "the fourth slot's work coordinate comes first";
    EXPECT_EQ(reordered[15] | (reordered[16] << 8), 0) << "then its machine coordinate";
}

class SecondPendant : public ::testing::Test {
protected:
    void SetUp() override {
        // At 23:00 UTC a zone ahead of UTC is already on the eighteenth, so a day of 17 shows that
        // UTC is used.
        g_FakeNow = kSeventeenth + 23 * 3600;
        library.Script(device);
        library.init();
        device.Plug(8);
        ASSERT_EQ(library.open(&window), 0);
    }
    // The length travels as a single byte behind a pointer, so the data must stay within 255
    // bytes.
    int WriteDevice(std::vector<std::uint8_t> bytes) {
        using Fn = int (*)(const void*, std::uint8_t*);
        auto write = reinterpret_cast<Fn>(library.Symbol("XWritDev"));
        std::uint8_t length = static_cast<std::uint8_t>(bytes.size());
        return write(bytes.data(), &length);
    }
    // The last byte is computed from the check byte, the key and the day, so a report is valid for
    // the given day only.
    std::vector<std::uint8_t> Report(std::uint8_t check, std::uint8_t key, std::int8_t wheel, int day) {
        return {2, check, key, 0, 13, 0x11, static_cast<std::uint8_t>(wheel), pendant::ExpectedCheckByte(check, key, day)};
    }
    FakeHid device;
    PostRecorder posts;
    pendant::PendantWindow window = posts.Window();
    LoadedPendant library{"JogboxBTest.so"};
};

// Opening sends one greeting report by itself. A text of 59 bytes plus the three header bytes is
// 62, or nine reports of seven; 70 bytes are cut to 61, and 64 bytes need ten.
TEST_F(SecondPendant, GreetsThenSendsTextInNineReports) {
    auto reports = device.Features();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::vector<std::uint8_t>{6, 0xFE, 0xFD, 17, ' ', ' ', ' ', ' '}));
    const std::string text(59, 'x');
    std::uint8_t length = 59;
    ASSERT_EQ(library.send(text.data(), &length), 0);
    EXPECT_EQ(length, 62);
    EXPECT_EQ(device.Features().size(), 10u);
    const std::string longer(70, 'y');
    length = 70;
    ASSERT_EQ(library.send(longer.data(), &length), 0);
    EXPECT_EQ(length, 64) << "the payload is cut to the buffer's 61 bytes";
    EXPECT_EQ(device.Features().size(), 20u);
}

TEST_F(SecondPendant, RawWritesGoSevenBytesPerReport) {
    const std::size_t greeting = device.Features().size();
    struct Case {
        std::size_t bytes;
        std::size_t reports;
    };
    // The number of reports is rounded up: 15 bytes need three, the last holding one byte and six
    // zeros. No bytes send no report and still succeed.
    for (const Case& c : {Case{7, 1}, Case{14, 2}, Case{15, 3}, Case{0, 0}}) {
        const std::size_t before = device.Features().size();
        std::vector<std::uint8_t> data(c.bytes);
        for (std::size_t i = 0; i < c.bytes; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
        EXPECT_EQ(WriteDevice(data), 0);
        const auto reports = device.Features();
        EXPECT_EQ(reports.size() - before, c.reports) << c.bytes;
        if (c.bytes == 15) {
            EXPECT_EQ(reports.back(), (std::vector<std::uint8_t>{6, 15, 0, 0, 0, 0, 0, 0}));
        }
    }
    EXPECT_GT(device.Features().size(), greeting);
    using GetFn = int (*)(std::uint8_t*, std::uint8_t);
    auto get = reinterpret_cast<GetFn>(library.Symbol("GetDeviceData"));
    std::uint8_t buffer[8] = {};
    // A zero length or a null buffer is refused with 0.
    EXPECT_EQ(get(buffer, 0), 0);
    EXPECT_EQ(get(nullptr, 8), 0);
    EXPECT_EQ(get(buffer, 8), 1);
    // The fake leaves byte 0 untouched, so this id was written by the library.
    EXPECT_EQ(buffer[0], 6);
}

// Wheel steps add up between reads: 2 + 1 - 1 = 2, and reading them resets the total to 0. The
// posted message carries only its own report's step, -1 as the byte 0xFF.
TEST_F(SecondPendant, WheelTotalsAndCheckedReports) {
    device.Deliver(Report(0x5A, 0, 2, 17));
    device.Deliver(Report(0x5A, 0, 1, 17));
    device.Deliver(Report(0x5A, 2, -1, 17));
    const auto got = posts.WaitFor(kMessageInput, 3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].wParam, 0xFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(got[2].lParam), 0x110D0002u);
    int values[2] = {};
    std::uint8_t count = 0;
    EXPECT_EQ(library.getInput(values, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(library.getInput(values, &count), 0);
    EXPECT_EQ(values[1], 0);

    // Changed only after the first three reports have arrived, so those were checked against the
    // seventeenth. The library stays open across midnight and must use the new day.
    g_FakeNow = kSeventeenth + 86400 + 60;  // past midnight UTC: the eighteenth
    device.Deliver(Report(0x33, 2, 1, 18));
    device.Deliver(Report(0x33, 2, 1, 17));
    // The count includes the three earlier posts. The report made for the seventeenth is still
    // posted, but with both values zero.
    const auto later = posts.WaitFor(kMessageInput, 5);
    ASSERT_EQ(later.size(), 5u);
    EXPECT_EQ(later[3].wParam, 1u) << "checked against the new day";
    EXPECT_EQ(later[4].wParam, 0u);
    EXPECT_EQ(later[4].lParam, 0);
}

}  // namespace
}  // namespace pendant_test
