// Values start-up derives: the command-line job's name and the firmware version with the
// settings that depend on it.
#include <memory>

#include "app/startup.h"
#include "app/startup_steps.h"
#include "motion/record_writers.h"
#include "motion/shared/shared_fields.h"
#include "motion/state.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

// Each command line goes through SetStartupJobFile alone, and the result is read from
// g_StartupJobFile. The expected paths show three changes: letters become capitals, "/R=" is
// dropped in either case and at any place, and dashes go. So "/r=x-y/R=z.tap" loses both switches
// and the dash and ends as "XYZ.TAP". An empty line leaves state 0.
TEST(StartupJobFileTest, CommandLineBecomesThePendingJob) {
    struct Case {
        const char* commandLine;
        const char* path;
        int state;
    };
    const Case cases[] = {
        {"/R=c:\\jobs\\a-1.tap", "C:\\JOBS\\A1.TAP", 1},
        {"", "", 0},
        {"part.nc", "PART.NC", 1},
        {"/r=x-y/R=z.tap", "XYZ.TAP", 1},
    };
    for (const Case& c : cases) {
        SetStartupJobFile(c.commandLine);
        EXPECT_EQ(g_StartupJobFile.path, c.path) << c.commandLine;
        EXPECT_EQ(g_StartupJobFile.state, c.state) << c.commandLine;
    }
    ResetStartupState();
}

TEST(StartupFirmwareTest, VersionTextSetsProbeEngineAndLaserClock) {
    struct Case {
        const char* identity;
        int version;
        int probeEngine;
        int laserClock;
    };
    // Reading stops at the first character that is no digit, so "0014Q" gives 14. The laser clock
    // factor is 1 for version 14 and 8 for 13, 3 and 0.
    const Case cases[] = {
        {"PIC000013", 13, 1, 8},
        {"PIC0014Q", 14, 1, 1},
        {"PIC000003", 3, 0, 8},
        {"PIC", 0, 0, 8},
    };
    auto block = std::make_unique<AppDriverSharedMemory>();
    g_SharedMemory = block.get();
    // The block is reused, so "PIC" must also end the longer text stored before it; leftover
    // digits would give 3 instead of 0.
    for (const Case& c : cases) {
        StoreText(g_SharedMemory, shm::CardVersionText, c.identity);
        ReadFirmwareVersion();
        EXPECT_EQ(Load(g_SharedMemory, shm::CardFirmwareVersion), c.version) << c.identity;
        EXPECT_EQ(g_ProbeEngineVar, c.probeEngine) << c.identity;
        EXPECT_EQ(g_LaserClockFactor, c.laserClock) << c.identity;
    }
    // The global must let go of the block before the unique_ptr frees it at the end of the test.
    g_SharedMemory = nullptr;
    ResetStartupState();
}

}  // namespace
}  // namespace startuptest
