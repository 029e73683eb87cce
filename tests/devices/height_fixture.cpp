// The height-control tests' machine without a card.
#include "height_fixture.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "files/settings_file/ini_finish_devices.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "devices/height_clock.h"
#include "devices/height_control_state.h"
#include "motion/display/display_queue.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Sets up the height-control globals in memory so that tests can run without a card, with a clock
// that moves only when told to. The table functions fill the torch or laser settings and then
// derive the feed periods through g_SharedMemory, so they belong after the fixture's SetUp has
// installed its block. TearDown releases everything again and resets the global state for the next
// test.
std::atomic<std::int64_t> g_heldSeconds{0};

std::int64_t HeldSeconds() { return g_heldSeconds.load(); }

}  // namespace

void SetHeightClockSeconds(std::int64_t seconds) {
    // The value is stored before the clock is installed, so the first reading through it already
    // sees the new time.
    g_heldSeconds = seconds;
    SetHeightClock(HeldSeconds);
}

void AdvanceHeightClock(std::int64_t seconds) { SetHeightClockSeconds(HeightClockSeconds() + seconds); }

namespace heighttest {

void ConfigureTorchTable() {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.ThcEnabled = thc.ThcPanelWanted = 1;
    thc.ThcOn = 1;
    thc.MinVoltage = 20.0f;
    thc.MaxVoltage = 350.0f;
    thc.Deadband = 0.1f;
    thc.TargetVoltage = 110.0f;
    thc.HeightFeed = 20.0f;
    thc.AdcSamples = 20;
    thc.AdcScale = 1.0f;
    const float feeds[] = {20.0f, 50.0f, 100.0f};
    const float thresholds[] = {0.0f, 5.0f, 10.0f};
    // Feeds and thresholds are parallel, one pair per band with rising thresholds: 50 goes with 5
    // and 100 with 10. StepCount must match the number of pairs filled.
    for (int i = 0; i < 3; ++i) {
        thc.StepFeed[i] = feeds[i];
        thc.StepThreshold[i] = thresholds[i];
    }
    thc.StepCount = 3;
    // Runs last because the periods depend on the table; changing a feed afterwards calls for
    // deriving them again.
    DeriveHeightFeedPeriods(g_SharedMemory);
}

void ConfigureLaserTable() {
    LhcSettings& lhc = g_LhcSettings;
    lhc.configured = 1;
    lhc.minVoltage = 0.0f;
    lhc.maxVoltage = 12.0f;
    lhc.deadband = 0.01f;
    lhc.targetVoltage = 5.0f;
    lhc.feeds[0] = 30.0f;
    lhc.thresholds[0] = 0.0f;
    lhc.bandCount = 1;
    DeriveHeightFeedPeriods(g_SharedMemory);
}

void HeightBlockTest::SetUp() {
    ResetAppState();
    ResetMotionState();
    ResetHeightControlState();
    LoadDefaultMessages(GetApp());
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    // The braces zero the block, so fields not stored below start at 0.
    block_ = new AppDriverSharedMemory{};
    g_SharedMemory = block_;
    Store(block_, shm::TickClock, 1'093'984);
    Store(block_, shm::AxisCount, 3);
    Store(block_, shm::HeightAxis, kHeightAxis);
    for (int axis = 0; axis < 3; ++axis) g_StepsPerUnit[axis] = kHeightStepsPerUnit;
    AllocDisplayQueue();
    services_ = new platform::ScopedOperatorServices(&prompt_, &view_, nullptr);
}

void HeightBlockTest::TearDown() {
    delete services_;
    FreeDisplayQueue();
    ResetHeightControlState();
    // The display queue is freed while the block still exists, and the global pointer is cleared
    // before the block is deleted, so it never points to freed memory.
    g_SharedMemory = nullptr;
    delete block_;
    ResetMotionState();
    ResetAppState();
}

std::string HeightBlockTest::ReadFile(const std::string& name) const {
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
    // string, just like an empty file.
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace heighttest
