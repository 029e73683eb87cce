// The laser probe over its link to a simulated probe: the connection and its lens table,
// the single measurement and the set-up dialog, and the scan set-up commands L700.1 to
// L700.4 through the job runner.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "data/settings/laser_probe_endpoint.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/unit_scaling.h"
#include "data/state/job_levels.h"
#include "data/state/run_state.h"
#include "digitize/laser_scan.h"
#include "digitize/laser_scan_commands.h"
#include "digitize/laser_scan_thread.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "data/shared/shared_fields.h"
#include "probe_fixture.h"
#include "sim_laser_probe.h"

namespace digitizetest {
namespace {

// Long enough for the simulated probe's thread to answer on a loaded machine, short
// enough that a silent probe fails the connection soon.
constexpr int kTestTimeoutMs = 2000;

// Each test gets its own simulated probe, and the global endpoint is pointed at it. The scan
// object and its settings are globals that outlive a test, so SetUp gives them known values and
// TearDown undoes what a test may have left in them.
class LaserProbeTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        // Without this flag the L700 commands end in error 69 before they do anything.
        Store(g_SharedMemory, shm::ScannerPresent, 1);
        g_LaserProbeEndpoint = {"127.0.0.1", "127.0.0.1", probe_.Port(), kTestTimeoutMs};
        // These are the starting values the tests compare against: 1500 is the frequency a
        // connection may lower, and p holds the laser power.
        g_LaserScanState.c = 1500;
        g_LaserScanState.p = 1024;
        g_LaserScanLens = 0;
        g_LaserScanSettings.scanAxis = 0;
        g_LaserScanSettings.rotaryAxis = 0;
        g_LaserScanSettings.d = 0;
        g_LaserScanSettings.counterKind = 0;
    }
    void TearDown() override {
        // The dialog callbacks capture locals of the test body, which are gone by now, so the
        // callback is dropped first.
        g_LaserScan.SetSetupDialog(nullptr);
        // This has to happen here, while probe_ still exists; the member is destroyed only after
        // TearDown.
        g_LaserScan.Disconnect();
        g_LaserScan.probeDialogRequest = 0;
        g_LaserScan.SetReferenceHeight(0.0f);
        g_LaserProbeEndpoint = {app::kLaserProbeAddress, app::kLaserProbeHostAddress, app::kLaserProbePort,
                                app::kLaserProbeTimeoutMs};
        ProbeJobTest::TearDown();
    }
    void Connect() { ASSERT_EQ(g_LaserScan.Connect(), 1); }
    // One job per line, in order; the first line error.
    int RunLines(std::initializer_list<const char*> lines) {
        // Lines after a failing one do not run. As each line is a job of its own, whatever a later
        // line relies on must survive the end of a job, as the G92 shift does.
        for (const char* line : lines) {
            if (const int error = Run(line); error != 0) return error;
        }
        return 0;
    }

    // Built before SetUp runs, so its port is already known when the endpoint is filled in.
    SimLaserProbe probe_;
};

TEST(LaserProbeLensStep, FollowsTheNominalRangeBands) {
    // The pairs sit on both sides of each band edge: 16 still gives 20 while 17 already gives 27,
    // and everything from 201 up is expected to give 126.
    const std::pair<int, int> cases[] = {{0, 20},   {16, 20},  {17, 27},  {25, 27},  {26, 34},  {40, 34},
                                         {41, 37},  {50, 37},  {51, 47},  {75, 47},  {76, 63},  {100, 63},
                                         {101, 85}, {150, 85}, {151, 105}, {200, 105}, {201, 126}};
    for (const auto& [range, step] : cases) EXPECT_EQ(laserprobe::LensStepForRange(range), step) << range;
}

TEST_F(LaserProbeTest, ConnectionCopiesPropertiesAndLensesAndHoldsTheFrequencyToTheProbesMaximum) {
    // The probe's properties are read while connecting, so they must be set before Connect.
    probe_.maxFrequency = 1000;
    probe_.lenses = {{16, 1.0f, 17.0f}, {200, 40.0f, 240.0f}, {201, 50.0f, 251.0f}};
    // Lens indexes count from 0, so 1 means the second entry: nominal range 200, which gives step
    // 105, measuring from 40 to 240.
    g_LaserScanLens = 1;
    g_LaserScanSettings.counterKind = 1;
    Connect();
    EXPECT_TRUE(g_LaserScan.IsConnected());
    EXPECT_EQ(g_LaserScanState.c, 1000) << "1500 above the probe's maximum";
    EXPECT_EQ(g_LaserScan.LensCount(), 3);
    EXPECT_EQ(g_LaserScan.ActiveLens(), 1);
    EXPECT_EQ(g_LaserScan.LensStep(), 105);
    EXPECT_FLOAT_EQ(g_LaserScan.RangeStart(), 40.0f);
    EXPECT_FLOAT_EQ(g_LaserScan.RangeEnd(), 240.0f);
    EXPECT_EQ(g_LaserScan.CounterWrap(), 65535);
    EXPECT_TRUE(probe_.ActiveLenses().empty()) << "connecting selects no lens in the probe";
    EXPECT_TRUE(probe_.Acquisitions().empty()) << "nor sends acquisition values";
    EXPECT_EQ(g_LaserScan.Connect(), 1) << "already connected";
    EXPECT_EQ(probe_.Opens(), 1);

    // The frequency limit and the counter kind are applied on connecting, so new values need a
    // fresh connection. 800 lies below the maximum of 1000 and stays; counter kind 0 wraps at 255
    // instead of 65535.
    g_LaserScan.Disconnect();
    g_LaserScanState.c = 800;
    g_LaserScanSettings.counterKind = 0;
    Connect();
    EXPECT_EQ(g_LaserScanState.c, 800);
    EXPECT_EQ(g_LaserScan.CounterWrap(), 255);
}

// The table holds 20 lenses: a probe reporting more keeps its first 20 and the others
// cannot be chosen.
TEST_F(LaserProbeTest, MoreThanTwentyLensesKeepTheFirstTwenty) {
    probe_.lenses.assign(23, {50, 2.0f, 52.0f});
    Connect();
    EXPECT_EQ(g_LaserScan.LensCount(), 20);
    // With 20 lenses kept the last valid index is 19, so 21 and 20 are both refused and nothing is
    // sent to the probe.
    g_LaserScan.SetActiveLens(21);
    g_LaserScan.SetActiveLens(20);
    EXPECT_TRUE(probe_.ActiveLenses().empty());
    g_LaserScan.SetActiveLens(19);
    // The probe numbers its lenses from 1, so index 19 goes out as 20.
    EXPECT_EQ(probe_.ActiveLenses(), std::vector<int>{20});
}

TEST_F(LaserProbeTest, AProbeThatNeverAnswersLeavesItUnconnectedAndEveryOperationInert) {
    probe_.silent = true;
    EXPECT_EQ(g_LaserScan.Connect(), 0);
    EXPECT_FALSE(g_LaserScan.IsConnected());
    EXPECT_EQ(g_LaserScan.Probe(), nullptr);
    // A height set by hand needs no connection. It also serves as a marker: had MeasureOnce stored
    // anything, the 3.0 would be gone.
    g_LaserScan.SetReferenceHeight(3.0f);
    g_LaserScan.MeasureOnce();
    g_LaserScan.SetActiveLens(0);
    EXPECT_FLOAT_EQ(g_LaserScan.ReferenceHeight(), 3.0f);
    EXPECT_EQ(probe_.Measurements(), 0);
}

TEST_F(LaserProbeTest, AnUnreachableAddressFailsTheConnection) {
    g_LaserProbeEndpoint.probeAddress = "not an address";
    EXPECT_EQ(g_LaserScan.Connect(), 0);
    // The good probe address is put back so that the second failure can come only from the host
    // address.
    g_LaserProbeEndpoint.probeAddress = "127.0.0.1";
    g_LaserProbeEndpoint.hostAddress = "192.0.2.1";  // not this machine's: the bind fails
    EXPECT_EQ(g_LaserScan.Connect(), 0);
}

TEST_F(LaserProbeTest, SingleMeasurementRunsAtFullRateAndAFailedOneKeepsTheHeight) {
    probe_.distance = [] { return 27.25f; };
    Connect();
    g_LaserScan.MeasureOnce();
    EXPECT_FLOAT_EQ(g_LaserScan.ReferenceHeight(), 27.25f);
    ASSERT_EQ(probe_.Acquisitions().size(), 1u);
    // A single measurement sends its own values, the largest a 16-bit word holds, and not the 1500
    // and 1024 of the scan settings.
    const SimAcquisition sent = probe_.Acquisitions()[0];
    EXPECT_EQ(sent.mode, 0);
    EXPECT_EQ(sent.frequency, 65535);
    EXPECT_EQ(sent.power, 65535);

    probe_.badStatus = true;
    // The distance changes together with the bad status, so a reading taken in spite of the status
    // would show as 1.0.
    probe_.distance = [] { return 1.0f; };
    g_LaserScan.MeasureOnce();
    EXPECT_FLOAT_EQ(g_LaserScan.ReferenceHeight(), 27.25f);
}

TEST_F(LaserProbeTest, SetupDialogGetsThePowerHalvesAndACancelKeepsTheValues) {
    Connect();
    std::vector<laserprobe::DialogValues> shown;
    // Returning the passed values unchanged is what a cancel looks like to the caller.
    g_LaserScan.SetSetupDialog([&](const laserprobe::DialogValues& passed) {
        shown.push_back(passed);
        return passed;
    });
    g_LaserScanState.p = 1000;  // bits 6-11: 15, bits 0-5: 40
    g_LaserScan.ShowProbeDialog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].powerHigh, 15);
    EXPECT_EQ(shown[0].powerLow, 40);
    EXPECT_EQ(shown[0].frequency, 1500);
    EXPECT_EQ(g_LaserScanState.p, 1000);
    EXPECT_EQ(g_LaserScanState.c, 1500);
    // Showing the dialog selects the current lens, index 0 sent as 1, and sends the acquisition
    // values once, even when nothing was changed.
    EXPECT_EQ(probe_.ActiveLenses(), std::vector<int>{1});
    ASSERT_EQ(probe_.Acquisitions().size(), 1u);
    EXPECT_EQ(probe_.Acquisitions()[0].frequency, 1500);
    EXPECT_EQ(probe_.Acquisitions()[0].power, 1000);

    g_LaserScan.SetSetupDialog([](const laserprobe::DialogValues&) { return laserprobe::DialogValues{63, 63, 2200}; });
    g_LaserScan.ShowProbeDialog();
    // The halves are joined again as 63 * 64 + 63 = 4095, the largest power two 6-bit halves can
    // give.
    EXPECT_EQ(g_LaserScanState.p, 4095);
    EXPECT_EQ(g_LaserScanState.c, 2200);
}

TEST_F(LaserProbeTest, CommandsWithoutTheProbeEnabledAreError69) {
    Store(g_SharedMemory, shm::ScannerPresent, 0);
    for (const char* line : {"L700.1 X10", "L700.2 T1", "L700.3 Z", "L700.4 L0"}) {
        EXPECT_EQ(Run(line), laserprobe::kErrorNotEnabled) << line;
    }
}

TEST_F(LaserProbeTest, L7001SetsResolutionsAndFeedAndL7002TheAxes) {
    ASSERT_EQ(RunLines({"L700.1 A1 X100 Y20.7 F60", "L700.2 T1"}), 0);
    EXPECT_EQ(g_LaserScanSettings.scanAxis, 1);
    EXPECT_EQ(g_LaserScanState.a, 100);
    EXPECT_EQ(g_LaserScanState.b, 20) << "read as an integer";
    EXPECT_EQ(g_LaserScanState.s, 60);
    EXPECT_EQ(g_LaserScanState.t, 1);
    // The scan object's own axes are in place after L700.2: T1 scans along the chosen axis 1 and
    // steps along the other one, 0.
    EXPECT_EQ(g_LaserScan.scanAxis, 1);
    EXPECT_EQ(g_LaserScan.stepAxis, 0);

    // Values out of range are ignored one by one without a line error, so the earlier settings
    // stay.
    ASSERT_EQ(Run("L700.1 A2 X1000 Y0"), 0);
    EXPECT_EQ(g_LaserScanSettings.scanAxis, 1);
    EXPECT_EQ(g_LaserScanState.a, 100);
    EXPECT_EQ(g_LaserScanState.b, 20);
}

// A Simulate pass acts at once: nothing waits for a machine that does not move.
TEST_F(LaserProbeTest, APreviewActsWithoutWaiting) {
    g_PreviewMode = 3;
    std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "L700.1 X77");
    // The line is executed directly and not as a job, so the error is cleared here to make the
    // later check speak for this line alone.
    g_LineError = 0;
    ExecuteLine(0);
    // Reset before the assertion, which would leave the test on failure and keep the preview mode
    // on for the tests after it.
    g_PreviewMode = 0;
    ASSERT_EQ(g_LineError, 0);
    EXPECT_EQ(g_LaserScanState.a, 77);
    EXPECT_EQ(Load(g_SharedMemory, shm::DeferredState), 0);
}

TEST_F(LaserProbeTest, L7001TakesOnlyAnExistingRotarySlotAsTheRotaryAxis) {
    g_AxisKinds[3] = app::kAxisKindRotary;
    ASSERT_EQ(RunLines({"L700.1 R1", "L700.1 R3"}), 0);
    EXPECT_EQ(g_LaserScanSettings.rotaryAxis, 0) << "slot 1 cannot turn; slot 3 does not exist";
    const int axes = Load(g_SharedMemory, shm::AxisCount);
    // With four axes slot 3 exists, and the same R3 that was ignored above is now taken; T2 then
    // makes the rotary axis the step axis.
    Store(g_SharedMemory, shm::AxisCount, 4);
    ASSERT_EQ(RunLines({"L700.1 R3", "L700.2 T2"}), 0);
    Store(g_SharedMemory, shm::AxisCount, axes);
    g_AxisKinds[3] = 0;
    EXPECT_EQ(g_LaserScanSettings.rotaryAxis, 3);
    EXPECT_EQ(g_LaserScan.stepAxis, 3);
}

TEST_F(LaserProbeTest, L7002TakesTheCornersAsWorkPositions) {
    Connect();
    // G92 makes machine position 1, 1 the work zero, so work X9 is machine X10. S stores the first
    // corner as 3, 4 and E the second as 9, 8, both without the shift.
    ASSERT_EQ(RunLines({"G0 X1 Y1", "G92 X0 Y0", "G0 X3 Y4", "L700.2 T1 S", "G0 X9 Y8", "L700.2 E"}), 0);
    EXPECT_NEAR(CardPosition(0), 10.0, 1e-3) << "machine position: work plus the G92 shift";
    EXPECT_NEAR(g_LaserScanState.x, 3.0f, 1e-4);
    EXPECT_NEAR(g_LaserScanState.y, 4.0f, 1e-4);
    EXPECT_NEAR(g_LaserScanState.i, 9.0f, 1e-4);
    EXPECT_NEAR(g_LaserScanState.j, 8.0f, 1e-4);
}

TEST_F(LaserProbeTest, L7003MeasuresAndL7004ChoosesOnlyALensTheProbeHas) {
    probe_.lenses = {{16, 1.0f, 17.0f}, {50, 2.0f, 52.0f}, {100, 5.0f, 105.0f}};
    probe_.distance = [] { return 42.0f; };
    Connect();
    // Of the three lens choices only index 2 exists. 3 and -1 are passed over without an error,
    // and the probe sees a single selection, number 3.
    ASSERT_EQ(RunLines({"L700.3 Z", "L700.4 L2", "L700.4 L3", "L700.4 L-1"}), 0);
    EXPECT_FLOAT_EQ(g_LaserScan.ReferenceHeight(), 42.0f);
    EXPECT_EQ(probe_.ActiveLenses(), std::vector<int>{3});
    EXPECT_EQ(g_LaserScan.ActiveLens(), 2);
    EXPECT_EQ(g_LaserScanLens, 2);
    EXPECT_EQ(g_LaserScan.LensStep(), 63);
}

// L700.3 D hands the dialog to the worker; a second D while it is open opens no other.
TEST_F(LaserProbeTest, L7003DTwiceOpensOneDialogOnTheWorker) {
    Connect();
    std::mutex lock;
    std::condition_variable changed;
    int opened = 0;
    bool release = false;
    g_LaserScan.SetSetupDialog([&](const laserprobe::DialogValues& passed) {
        std::unique_lock held(lock);
        ++opened;
        changed.notify_all();
        // Waiting releases the mutex, so the test can read the count while the worker stays inside
        // the open dialog.
        changed.wait(held, [&] { return release; });
        return passed;
    });
    ASSERT_TRUE(StartLaserScanThread());
    ASSERT_EQ(Run("L700.3 D"), 0);
    {
        std::unique_lock held(lock);
        // The second D must come while the dialog is really open, so the test waits for the
        // callback first; the time limit keeps a missing dialog from hanging it.
        ASSERT_TRUE(changed.wait_for(held, std::chrono::seconds(10), [&] { return opened == 1; }));
    }
    ASSERT_EQ(Run("L700.3 D"), 0);
    {
        std::lock_guard held(lock);
        release = true;
    }
    changed.notify_all();
    // The worker has to end before the mutex and flags its callback uses go out of scope. Once it
    // has stopped, the count can be read without the lock.
    ASSERT_TRUE(StopLaserScanThread(std::chrono::seconds(10)));
    EXPECT_EQ(opened, 1);
    // The second D left no request behind that would open the dialog later.
    EXPECT_EQ(g_LaserScan.probeDialogRequest.load(), 0);
}

// Inch to millimetre and back gives every length of the scan settings back.
TEST(LaserScanUnits, AllEightLengthsFollowAUnitChange) {
    // This test has no fixture to reset the globals, so it saves and restores them itself.
    const LaserScanState savedState = g_LaserScanState;
    const float savedOverTravel = g_LaserScanSettings.overTravel;
    g_LaserScanState.x = 1.0f;
    g_LaserScanState.y = 2.0f;
    g_LaserScanState.i = 3.0f;
    g_LaserScanState.j = 4.0f;
    g_LaserScanState.z = 0.5f;
    g_LaserScanState.e = 0.25f;
    g_LaserScanState.k = 0.125f;
    g_LaserScanSettings.overTravel = 0.75f;
    app::ScaleLaserScanSettings(25.4f);
    // 0.125 * 25.4 = 3.175, and likewise 0.75 becomes 19.05 for the over-travel, which is kept in
    // a different structure from the other seven lengths.
    EXPECT_FLOAT_EQ(g_LaserScanState.k, 3.175f);
    EXPECT_FLOAT_EQ(g_LaserScanSettings.overTravel, 19.05f);
    app::ScaleLaserScanSettings(1.0f / 25.4f);
    const float back[] = {g_LaserScanState.x, g_LaserScanState.y, g_LaserScanState.i, g_LaserScanState.j,
                          g_LaserScanState.z, g_LaserScanState.e, g_LaserScanState.k, g_LaserScanSettings.overTravel};
    const float expected[] = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 0.125f, 0.75f};
    // Scaling there and back rounds in single precision, hence a tolerance and not equality.
    for (int n = 0; n < 8; ++n) EXPECT_NEAR(back[n], expected[n], 1e-5f) << n;
    g_LaserScanState = savedState;
    g_LaserScanSettings.overTravel = savedOverTravel;
}

}  // namespace
}  // namespace digitizetest
