// The pendant thread with a pendant library's test build, copied as Jogbox.so into the
// program folder and loaded from there, driving a scripted device.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "data/settings/settings_devices.h"
#include "data/state/job_mode.h"
#include "devices/pendant_host_state.h"
#include "devices/pendant_thread.h"
#include "motion/display/view_messages.h"
#include "pendant/core/jogbox_display.h"
#include "pendant/core/pendant_link.h"
#include "pendant/fake_hid.h"
#include "pendant_view_fixture.h"

namespace pendanttest {
namespace {

using namespace std::chrono_literals;

// Runs the pendant thread against a scripted device and checks both ends: the feature reports that
// reach the display and the messages posted to the view. SetUp opens the copied library before the
// thread does; dlopen gives one shared instance per file, so the device and the fixed clock hooked
// in here are the ones the thread meets when it loads that file. The display inputs live in
// g_shown, which the tests change while the pendant thread reads them, so both sides take
// g_shownLock. Each test starts the thread itself, and TearDown stops it before the library is
// released.
constexpr std::time_t kSeventeenth = 1797465600;  // 2026-12-17 00:00 UTC

std::mutex g_shownLock;
PendantDisplayInputs g_shown;

// The pendant thread calls this through links_. Copying the whole struct under the lock lets a
// refresh see the old inputs or the new ones, but no mix.
void ReadShown(PendantDisplayInputs& in) {
    std::lock_guard lock(g_shownLock);
    in = g_shown;
}

std::time_t Seventeenth() { return kSeventeenth; }

// The predicate is tried before the clock is read, so a condition that already holds succeeds
// whatever the limit; false means a try failed and the limit had passed.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 10000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class PendantThreadTest : public PendantTest {
protected:
    void SetUp() override {
        PendantTest::SetUp();
        const auto copy = std::filesystem::path(folder_.Path()) / "Jogbox.so";
        std::filesystem::copy_file(std::string(MORVEX_BIN_DIR) + "/JogboxTest.so", copy);
        // RTLD_NOW makes an unresolved symbol fail here, with a dlerror text, instead of later in
        // the middle of a test.
        library_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        using ScriptFn = void (*)(const pendant::PendantTestHooks*);
        auto script = reinterpret_cast<ScriptFn>(dlsym(library_, "PendantTestScript"));
        ASSERT_NE(script, nullptr);
        const pendant::PendantTestHooks hooks{&device_, Seventeenth};
        script(&hooks);
        device_.Plug(6);
        // With a display period of 30 ms, the 150 ms pause in the first test spans five periods in
        // which an unwanted report could show up.
        g_PendantDisplayMs = 30;
        g_PendantSecondMs = 40;
        {
            std::lock_guard lock(g_shownLock);
            g_shown = PendantDisplayInputs{};
            g_shown.position[0] = 11.5f;
            g_shown.workOffset[0] = 10.0f;
            g_shown.feedPercent = 100;
            g_shown.spindleRpm = 12000;
            g_shown.unit = 2;
        }
        links_.view = &view_;
        links_.readDisplayInputs = ReadShown;
    }
    // The stop must also succeed when the test has already stopped the thread or the thread ended
    // by itself. It comes before dlclose because the thread may still be running the library's
    // code. The null check covers a SetUp that failed before or at dlopen.
    void TearDown() override {
        EXPECT_TRUE(StopPendantThread(10s));
        if (library_ != nullptr) dlclose(library_);
        PendantTest::TearDown();
    }
    // Joins the payloads of up to count reports, leaving out the first byte of each. The bound on
    // i gives a short result when too few were sent, so the comparison fails instead of reading
    // past the end.
    std::vector<std::uint8_t> Sent(std::size_t from, std::size_t count) {
        std::vector<std::uint8_t> bytes;
        const auto reports = device_.Features();
        for (std::size_t i = from; i < from + count && i < reports.size(); ++i) {
            bytes.insert(bytes.end(), reports[i].begin() + 1, reports[i].end());
        }
        return bytes;
    }
    std::vector<platform::RecordingViewPost::Message> Posted(std::uint32_t message) {
        std::vector<platform::RecordingViewPost::Message> found;
        for (const auto& m : view_.Messages()) {
            if (m.message == message) found.push_back(m);
        }
        return found;
    }

    pendant_test::FakeHid device_;
    void* library_ = nullptr;
    PendantThreadLinks links_;
};

// The 42 bytes are six reports of seven payload bytes, filled up with zeros after the text. The 17
// matches the day of the fixed clock.
std::vector<std::uint8_t> Expected(const char* text) {
    const pendant::DisplayBuffer buffer = pendant::BuildJogboxDisplay(text, false, 17);
    std::vector<std::uint8_t> bytes(buffer.bytes, buffer.bytes + buffer.length);
    bytes.resize(42, 0);
    return bytes;
}

TEST_F(PendantThreadTest, FirstRefreshSendsThenOnlyChanges) {
    g_JogMode = 2;
    {
        std::lock_guard lock(g_shownLock);
        g_shown.jogMode = 2;
    }
    ASSERT_TRUE(StartPendantThread(links_));
    ASSERT_TRUE(WaitUntil([&] { return device_.Features().size() >= 6; }));
    EXPECT_TRUE(PendantLibraryBound());
    // The first field is the position less the work offset, 11.5 - 10.0 = 1.500, and the fifth is
    // the position itself.
    EXPECT_EQ(Sent(0, 6),
              Expected("1.500:0.000:0.000:0.000:11.500:0.000:0.000:0.000:100:12000:100:12000:1.00:  mm"));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(device_.Features().size(), 6u) << "nothing changed, nothing sent";
    {
        std::lock_guard lock(g_shownLock);
        g_shown.position[0] = 12.0f;
    }
    ASSERT_TRUE(WaitUntil([&] { return device_.Features().size() >= 12; }));
    EXPECT_EQ(Sent(6, 6),
              Expected("2.000:0.000:0.000:0.000:12.000:0.000:0.000:0.000:100:12000:100:12000:1.00:  mm"));

    device_.Deliver({1, 22, 0, 0, 0, 0});
    ASSERT_TRUE(WaitUntil([&] { return !Posted(pendant::kMessageInput).empty(); }));
    EXPECT_EQ(Posted(pendant::kMessageInput)[0], (platform::RecordingViewPost::Message{pendant::kMessageInput, 256, 22}));

    EXPECT_TRUE(StopPendantThread(10s));
    EXPECT_FALSE(PendantThreadAlive());
    EXPECT_EQ(device_.OpenHandles(), 0) << "the pendant is closed at the end";
}

TEST_F(PendantThreadTest, JogRequestsStartAndASilentWheelStops) {
    ASSERT_TRUE(StartPendantThread(links_));
    // The axis is written before the request, so that it is in place when the thread finds the
    // request.
    g_PendantHost.jogAxis = 1;
    g_PendantHost.jogRequest = kPendantJogRequested;
    ASSERT_TRUE(WaitUntil([&] { return !Posted(view::UM_PENDANT).empty(); }));
    EXPECT_EQ(Posted(view::UM_PENDANT)[0].wParam, kPendantStartJog);
    ASSERT_TRUE(WaitUntil([&] { return Posted(view::UM_PENDANT).size() >= 2; }));
    EXPECT_EQ(Posted(view::UM_PENDANT)[1].wParam, kPendantStopJog) << "no wheel report within the period";
}

TEST_F(PendantThreadTest, MissingLibraryEndsQuietly) {
    // The folder holds the library for type 1 alone. Starting still succeeds, since the thread
    // itself finds the library missing and then ends.
    g_PendantType = 2;
    ASSERT_TRUE(StartPendantThread(links_));
    ASSERT_TRUE(WaitUntil([] { return !PendantThreadAlive(); }));
    EXPECT_FALSE(PendantLibraryBound());
    EXPECT_TRUE(view_.Messages().empty());
    g_PendantType = 0;
    EXPECT_TRUE(StopPendantThread(10s));
    EXPECT_FALSE(StartPendantThread(links_)) << "no pendant configured";
}

}  // namespace
}  // namespace pendanttest
