// The laser probe in the running controller (demo mode, offscreen): "LASERSCAN=" connects
// to the probe the registry names at start-up and starts the dialog worker; a probe that
// does not answer is reported once and leaves the probe unconnected.
#include <chrono>
#include <fstream>
#include <memory>

#include "data/settings/settings_runtime.h"
#include "digitize/laser_scan.h"
#include "digitize/sim_laser_probe.h"
#include "ui/run_stop_fixture.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

class LaserProbeAppTest : public RunStopTest {
protected:
    void BeforeStart() override {
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "LASERSCAN=\n");
        std::ofstream registry(options_.startup.registryFolder + "/CNC.ini");
        registry << "[LaserProbe]\nAddress=127.0.0.1\nHostAddress=127.0.0.1\nPort=" << Port() << "\n";
    }
    virtual int Port() { return probe_->Port(); }

    std::unique_ptr<digitizetest::SimLaserProbe> probe_ = std::make_unique<digitizetest::SimLaserProbe>();
};

TEST_F(LaserProbeAppTest, ConnectsAtStartUpAndTheWorkerRunsUntilTheClose) {
    Watchdog watchdog(120s);
    EXPECT_TRUE(g_LaserScan.IsConnected());
    EXPECT_EQ(probe_->Opens(), 1);
    EXPECT_EQ(g_LaserScanThreadAlive.load(), 1);
    EXPECT_FALSE(ListLines().join("\n").contains("Laser Probe Initialization Failed"));
    application_->Exit();
    EXPECT_EQ(g_LaserScanThreadAlive.load(), 0);
    EXPECT_FALSE(g_LaserScan.IsConnected()) << "released at exit";
}

// Nothing listens on the port the registry names.
class SilentLaserProbeAppTest : public LaserProbeAppTest {
protected:
    int Port() override {
        const int port = probe_->Port();
        probe_.reset();
        return port;
    }
};

TEST_F(SilentLaserProbeAppTest, AProbeThatDoesNotAnswerIsReportedOnce) {
    Watchdog watchdog(120s);
    EXPECT_FALSE(g_LaserScan.IsConnected());
    ASSERT_TRUE(ProcessEventsUntil([this] { return ListLines().join("\n").contains("Laser Probe Initialization Failed"); }));
    EXPECT_EQ(ListLines().filter("Laser Probe Initialization Failed").size(), 1);
}

}  // namespace
}  // namespace uitest
