// Values start-up derives: the command-line job's name and the firmware version with the
// settings that depend on it.
#include <memory>

#include "data/settings/settings_laser.h"
#include "data/settings/settings.h"
#include "data/settings/settings_outputs.h"
#include "startup/startup.h"
#include "files/user_data/state.h"
#include "startup/startup_steps.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

TEST(StartupJobFileTest, CommandLineBecomesThePendingJob) {
    struct Case {
        const char* commandLine;
        const char* path;
        int state;
    };
    const Case cases[] = {
        {"/R=c:\\jobs\\a-1.tap", "c:\\jobs\\a-1.tap", 1},
        {"", "", 0},
        {"/R=", "", 0},
        {"Part.nc", "Part.nc", 1},
        {"a-1.tap", "a-1.tap", 1},
        {"/r=x-y/R=z.tap", "x-y/R=z.tap", 1},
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
    const Case cases[] = {
        {"PIC000013", 13, 1, 8},
        {"PIC0014Q", 14, 1, 1},
        {"PIC000003", 3, 0, 8},
        {"PIC", 0, 0, 8},
    };
    auto block = std::make_unique<AppDriverSharedMemory>();
    g_SharedMemory = block.get();
    for (const Case& c : cases) {
        StoreText(g_SharedMemory, shm::CardVersionText, c.identity);
        ReadFirmwareVersion();
        EXPECT_EQ(Load(g_SharedMemory, shm::CardFirmwareVersion), c.version) << c.identity;
        EXPECT_EQ(g_ProbeEngineVar, c.probeEngine) << c.identity;
        EXPECT_EQ(g_LaserClockFactor, c.laserClock) << c.identity;
    }
    g_SharedMemory = nullptr;
    ResetStartupState();
}

// The feed-following pump output: step rates of the two feeds, the line through the two
// outputs in 1/256 units, the start output and the timer clock, worked by hand.
TEST(StartupPumpTest, PumpWordsFollowTheFeedLine) {
    struct Case {
        int mode;
        int32_t high;
        int32_t slope;
        int32_t offset;
        uint16_t start;
    };
    // Feeds 60 and 600 units per minute at 200 steps per unit: 200 and 2000 steps per s.
    // Mode 0: outputs 1 and 20000, slope 19999 / 1800 = 11.11056, intercept -2221.111.
    // Mode 2: outputs 1 and 5000, slope 4999 / 1800 = 2.777222, intercept -554.4444.
    const Case cases[] = {
        {0, 20000, 2844, -568604, 10200},
        {2, 5000, 710, -141937, 2550},
    };
    auto block = std::make_unique<AppDriverSharedMemory>();
    g_SharedMemory = block.get();
    for (const Case& c : cases) {
        *block = {};
        Store(g_SharedMemory, shm::FeedTimerEnabled, 1);
        Store(g_SharedMemory, shm::TimerClockMode, c.mode);
        g_FeedTimer = {};
        g_FeedTimer.mode = c.mode;
        g_FeedTimer.i = 50.0f;
        g_FeedTimer.l = 60.0f;
        g_FeedTimer.h = 600.0f;
        g_StepsPerUnit[0] = 200.0f;
        StartPumpAndTimers();
        EXPECT_EQ(Load(g_SharedMemory, shm::FeedLowSteps), 200) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::FeedHighSteps), 2000) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::FeedTimerLow), 1) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::FeedTimerHigh), c.high) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::FeedTimerSlope), c.slope) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::FeedTimerOffset), c.offset) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::TimerOutputValue), c.start) << c.mode;
        EXPECT_EQ(Load(g_SharedMemory, shm::TimerBaseHz), c.mode == 2 ? 10000 : 4'000'000);
        EXPECT_EQ(Load(g_SharedMemory, shm::TimerUpdateTicks), 200);
    }
    g_SharedMemory = nullptr;
    ResetAppState();
}

}  // namespace
}  // namespace startuptest
