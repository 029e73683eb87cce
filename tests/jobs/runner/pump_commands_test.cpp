// The pulse output in jobs: L55 to L58 put their action on the next record, the dwell of
// pump mode 1 is bracketed by the actions "on" and "follow the feed", L59 sets the pulse
// base through a command record, and the card's interval timer does what the records say.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/program_flow.h"
#include "machine/pump_commands.h"
#include "machine_job_fixture.h"
#include "motion/cardlink/card_link.h"
#include "motion/record_writers.h"

namespace runnertest {
namespace {

constexpr int kGateCounter = 2;
constexpr std::int32_t kPulseMaximum = 20'000;

class PumpCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        g_PumpMode = 0;
    }
    void TearDown() override {
        g_PumpMode = 0;
        Store(g_SharedMemory, shm::FeedTimerEnabled, 0);
        MachineJobTest::TearDown();
    }

    // The pulse output as start-up sets it for "PUMPCONT=T1 L60": timer mode 1, maximum
    // 20000, pulses following the feed above 60 units per minute (1000 steps per second).
    void ConfigurePulses() {
        Store(g_SharedMemory, shm::FeedLowSteps, 1'000);
        Store(g_SharedMemory, shm::FeedTimerEnabled, 1);
        Store(g_SharedMemory, shm::TimerClockMode, 1);
        Store(g_SharedMemory, shm::TimerBaseHz, 4'000'000);
        Store(g_SharedMemory, shm::FeedTimerLow, 1);
        Store(g_SharedMemory, shm::FeedTimerHigh, kPulseMaximum);
        Store(g_SharedMemory, shm::TimerOutputValue, std::uint16_t{250});
        ASSERT_EQ(g_DriverLink.ProgramStepTimers(), 1);
    }

    // Kind and action word of each record released, records of one kind and action in a
    // row taken once.
    std::vector<std::pair<int, int>> KindsAndActions() const {
        std::vector<std::pair<int, int>> seen;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::pair<int, int> entry{Load(record.bytes.data(), rec::Kind), Load(record.bytes.data(), rec::Action)};
            if (seen.empty() || seen.back() != entry) seen.push_back(entry);
        }
        return seen;
    }
    cardsim::CounterView Gate() const { return card_->State().counters[kGateCounter]; }
};

TEST_F(PumpCommandsTest, WithoutThePulseOutputTheSwitchesAreRefused) {
    for (const char* line : {"L55\n", "L56\n", "L57\n", "L58\n"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunLines(line), machine::kErrorDeviceNotEnabled);
        EXPECT_EQ(g_PumpMode, 0);
    }
}

// Each switch rides on the record that follows it, and the card's gate follows: started by
// "on", stopped by "off", by "off after the burst" (no burst configured) and by "follow the
// feed" once the machine stands at the job's end. L55 is followed by a move: a dwell in
// pump mode 1 carries its own action.
TEST_F(PumpCommandsTest, TheNextRecordCarriesTheActionAndTheGateFollows) {
    ConfigurePulses();
    constexpr char kDwell[] = "G4 X0.1";
    constexpr char kMove[] = "G91 G1 X1 F600";
    struct Case {
        const char* line;
        const char* next;
        int action;
        int pumpMode;
        int gateMode;
    };
    const Case cases[] = {
        {"L56", kDwell, motion::kActionPulsesOn, interp::kPumpPulsing, 2},
        {"L57", kDwell, motion::kActionPulsesOff, interp::kPumpNormal, 0},
        {"L56", kDwell, motion::kActionPulsesOn, interp::kPumpPulsing, 2},
        {"L58", kDwell, motion::kActionPulsesOffAfterBurst, interp::kPumpNormal, 0},
        {"L56", kDwell, motion::kActionPulsesOn, interp::kPumpPulsing, 2},
        {"L55", kMove, motion::kActionPulsesFollowFeed, interp::kPumpFullRate, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetQueueRunFlag(0);
        ASSERT_EQ(RunLines(std::string(c.line) + "\n" + c.next + "\n"), 0);
        const auto records = KindsAndActions();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front(), std::make_pair(c.next == kDwell ? int{kRecordDwell} : int{kRecordMove}, c.action));
        EXPECT_EQ(g_PumpMode, c.pumpMode);
        EXPECT_EQ(Gate().mode, c.gateMode);
    }
}

// Pump mode 1: a dwell runs with pulses on and hands back to the feed after it.
TEST_F(PumpCommandsTest, ADwellInPumpModeOneIsBracketedByOnAndFollow) {
    ConfigurePulses();
    ASSERT_EQ(RunLines("L55\nG1 X1 F600\nG4 X0.1\nG1 X2\n"), 0);
    const auto records = KindsAndActions();
    ASSERT_EQ(records.size(), 4u) << "the move, the dwell, the move and the job's end";
    EXPECT_EQ(records[0], std::make_pair(int{kRecordMove}, motion::kActionPulsesFollowFeed));
    EXPECT_EQ(records[1], std::make_pair(int{kRecordDwell}, motion::kActionPulsesOn));
    EXPECT_EQ(records[2], std::make_pair(int{kRecordMove}, motion::kActionPulsesFollowFeed));
    EXPECT_EQ(records[3], std::make_pair(int{kRecordDwell}, 0));

    // Out of pump mode 1 a dwell carries no action.
    SetQueueRunFlag(0);
    ASSERT_EQ(RunLines("L57\nG1 X1 F600\nG4 X0.1\nG1 X2\n"), 0);
    for (const auto& [kind, action] : KindsAndActions()) {
        if (kind == kRecordDwell) {
            EXPECT_EQ(action, 0);
        }
    }
}

// L59 M: (M + 1) percent of the pulse maximum becomes the engine's pulse base; a rate
// outside 0 to 99 queues nothing.
TEST_F(PumpCommandsTest, L59SetsThePulseBaseThroughTheEngine) {
    ConfigurePulses();
    struct Case {
        const char* line;
        std::vector<std::array<std::int32_t, 3>> commands;
        std::uint16_t base;
    };
    const Case cases[] = {
        {"L59 M49", {{motion::kCommandPulseRate, 49, 10'000}}, 10'000},
        {"L59 M28", {{motion::kCommandPulseRate, 28, 5'800}}, 5'800},
        {"L59 M0", {{motion::kCommandPulseRate, 0, 200}}, 200},
        {"L59 M99", {{motion::kCommandPulseRate, 99, 20'000}}, 20'000},
        {"L59 M100", {}, 250},
        {"L59 M-1", {}, 250},
        {"L59", {}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Store(g_SharedMemory, shm::TimerOutputValue, std::uint16_t{250});
        SetQueueRunFlag(0);
        ASSERT_EQ(RunLines(std::string(c.line) + "\n"), 0);
        EXPECT_EQ(CommandRecords(), c.commands);
        EXPECT_EQ(Load(g_SharedMemory, shm::TimerOutputValue), c.base);
    }
}

}  // namespace
}  // namespace runnertest
