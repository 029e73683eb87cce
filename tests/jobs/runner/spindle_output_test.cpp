// The spindle's D/A, frequency and PWM outputs and L51 in jobs run on the engine and the
// simulated card: the D/A word as the card's D/A latched it from the engine's shift, the
// timer outputs as the card's 8254 counters were loaded by the plug-in's messages.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/settings/settings_converters.h"
#include "data/settings/settings_outputs.h"
#include "interp/state.h"
#include "machine/dac_maps.h"
#include "machine/spindle_output.h"
#include "machine_job_fixture.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"

namespace runnertest {
namespace {

class SpindleOutputTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetOutputSettings();
        g_SpindleMaxSpeed = 24000.0f;
        g_PwmLow = 0.0f;
        g_PwmHigh = 1.0f;
        g_FreqOutputInitial = -1.0f;
        // The default D/A map: steps of 51 up to 511, which the last two points share.
        for (int k = 0; k < machine::kDacMapPoints; ++k) g_DacCalibration[k] = 51 * k;
        g_DacCalibration[10] = g_DacCalibration[11] = 511;
    }
    void TearDown() override {
        ResetOutputSettings();
        Store(g_SharedMemory, shm::FreqOutputEnabled, 0);
        Store(g_SharedMemory, shm::PwmOutputEnabled, 0);
        g_PreviewMode = 0;
        MachineJobTest::TearDown();
    }

    // "DA=T1 V10" and the spindle on it, set up as start-up does; the start word (code 0)
    // is shifted out and the logs cleared.
    void UseCardDac() {
        g_SpindleOutputType = machine::kSpindleDac;
        g_DacConfigured = 1;
        g_DacType = app::kDacCard;
        g_DacFullScale = 10.0f;
        StartSpindleOutputs();
        ASSERT_EQ(RunLines("G4 X0.01\n"), 0);
        ASSERT_EQ(DacCodes(), std::vector<std::uint32_t>{0});
        dacWords_.clear();
        card_->ClearLogs();
    }

    // The D/A's words so far, the card's log included.
    std::vector<cardsim::DacWord> DacWords() const {
        std::vector<cardsim::DacWord> words = dacWords_;
        const std::vector<cardsim::DacWord> recent = card_->DacLog();
        words.insert(words.end(), recent.begin(), recent.end());
        return words;
    }
    std::vector<std::uint32_t> DacCodes() const {
        std::vector<std::uint32_t> codes;
        for (const cardsim::DacWord& word : DacWords()) codes.push_back(word.code);
        return codes;
    }
    // The X ticks the card executed after card time `ps`: none after a word that changes
    // where the machine has finished the move before it.
    int XTicksAfter(std::int64_t ps) const {
        int ticks = 0;
        for (const cardsim::ExecutedTick& tick : ticks_) {
            if ((tick.stepBits & 1) != 0 && tick.startPs > ps) ++ticks;
        }
        return ticks;
    }
    cardsim::CounterView Counter(int counter) const { return card_->State().counters[static_cast<std::size_t>(counter)]; }
};

TEST_F(SpindleOutputTest, SpeedReachesTheCardDacOnlyAfterTheMoveBeforeIt) {
    UseCardDac();
    ASSERT_EQ(RunLines("G1 X10 F600\nS13200\nG4 X0.1\n"), 0);
    // 13200 of 24000 is 5.5 V of 10: 255 + 51 x 0.5 = 280.5, code 280.
    const std::vector<cardsim::DacWord> words = DacWords();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].code, 280u);
    EXPECT_EQ(words[0].bits, 0x11800u);
    EXPECT_EQ(LinePosition(0), 10'000);
    EXPECT_EQ(XTicksAfter(words[0].timePs), 0) << "the D/A changed before the card pulsed X's last step";
    EXPECT_EQ(g_DacCode, 280);
}

TEST_F(SpindleOutputTest, L51ChecksItsLettersAndChangesTheDacWhereTheProgramIs) {
    struct Case {
        const char* line;
        int error;
    };
    const Case refused[] = {
        {"L51\n", interp::kErrorParameterNotSpecified},
        {"L51 V5 P50\n", 15},
        {"L51 V11\n", 33},
        {"L51 V-1\n", 33},  // the card D/A has no negative output
        {"L51 P101\n", 33},
        {"L51 P-5\n", 33},
        {"L51 S24001\n", 33},
    };
    UseCardDac();
    for (const Case& c : refused) {
        EXPECT_EQ(RunLines(c.line), c.error) << c.line;
    }
    EXPECT_TRUE(DacCodes().empty());

    // 5 V, 50 % and 12000 of 24000 all ask for point 5, 255 (bit 16 clear); 10 V for 511.
    ASSERT_EQ(RunLines("G1 X10 F600\nL51 P50\nL51 V10\nL51 S12000\nG4 X0.1\n"), 0);
    const std::vector<cardsim::DacWord> words = DacWords();
    ASSERT_EQ(DacCodes(), (std::vector<std::uint32_t>{255, 511, 255}));
    EXPECT_EQ(words[0].bits, 255u);
    EXPECT_EQ(words[1].bits, 0x1FF00u);
    EXPECT_EQ(XTicksAfter(words[0].timePs), 0) << "L51 changed the D/A before the card pulsed X's last step";

    dacWords_.clear();
    card_->ClearLogs();
    EXPECT_EQ(SimulateLines("L51 P80\nS20000\n"), 0);
    EXPECT_TRUE(DacCodes().empty()) << "Simulate changed the D/A";
    EXPECT_EQ(g_DacCode, 255);
}

TEST_F(SpindleOutputTest, L51WithoutADacIsRefused) {
    EXPECT_EQ(RunLines("L51 P50\n"), 45);
    // The serial D/A module takes the value instead of the card (its frames are checked
    // with the module in the device tests); with its port closed the line still runs.
    g_DacConfigured = 1;
    g_DacFullScale = 10.0f;
    g_DacType = app::kDacSerialModule;
    g_SpindleOutputType = machine::kSpindleDac;
    EXPECT_EQ(RunLines("L51 P-50\n"), 0);
    EXPECT_FLOAT_EQ(g_DacInitial, -5.0f);
    EXPECT_TRUE(DacCodes().empty()) << "the card D/A was written for the serial module";
}

TEST_F(SpindleOutputTest, PostDacValueKeepsAWaitingWordUnlessForced) {
    UseCardDac();
    // The engine only shifts while the card clock moves, so both posts meet one word.
    g_DacCode = 100;
    EXPECT_EQ(PostDacValue(0), 1);
    g_DacCode = 300;
    EXPECT_EQ(PostDacValue(0), 0);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::DacValue), 100);
    g_DacCode = 400;
    EXPECT_EQ(PostDacValue(1), 1);
    ASSERT_TRUE(DriveUntil([] { return LockedLoad(g_SharedMemory, shm::DacSendState) == 0; }));
    EXPECT_EQ(DacCodes(), std::vector<std::uint32_t>{400});

    g_DacConfigured = 0;
    EXPECT_EQ(PostDacValue(1), 0) << "no D/A configured";
}

TEST_F(SpindleOutputTest, FrequencyOutputDividesTheClockAndCanStandStill) {
    g_SpindleOutputType = machine::kSpindleFrequency;
    Store(g_SharedMemory, shm::FreqOutputEnabled, 1);
    g_FreqOutputLow = 0.0f;
    g_FreqOutputHigh = 400.0f;
    struct Case {
        const char* word;
        int mode;
        std::uint32_t loaded;
    };
    const Case cases[] = {
        {"S12000", 3, 20'000},  // 200 Hz: 4 MHz / 20,000, started by this first word
        {"S0", 0, 20'000},      // 0 Hz: the pin is held, nothing divides by zero
        {"S30", 3, 65'535},     // 0.5 Hz is past the longest divisor: held at 65,535
        {"S24000", 3, 10'000},  // 400 Hz
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunLines(std::string(c.word) + "\n"), 0) << c.word;
        const cardsim::CounterView counter = Counter(2);
        EXPECT_EQ(counter.mode, c.mode) << c.word;
        EXPECT_EQ(counter.loadedCount, c.loaded) << c.word;
        if (c.mode == 0) {
            EXPECT_FALSE(counter.out) << c.word;
        }
    }
    EXPECT_EQ(g_FreqOutputStarted, 1);
}

TEST_F(SpindleOutputTest, PwmOutputLoadsTheDutyIntoCounterZero) {
    Store(g_SharedMemory, shm::PwmOutputEnabled, 1);
    Store(g_SharedMemory, shm::PwmFullScale, std::uint16_t{4000});
    g_SpindleMaxSpeed = 18000.0f;
    g_SpindleOutputType = machine::kSpindlePwm;
    // A duty of 0.25 with "PWM=" I0: the compare count is the other 0.75 of the period.
    ASSERT_EQ(RunLines("S4500\n"), 0);
    EXPECT_FLOAT_EQ(g_PwmDuty, 0.25f);
    EXPECT_EQ(Counter(0).loadedCount, 3000u);
    EXPECT_EQ(Counter(2).loadedCount, 4000u) << "the period";
    g_PwmOptionI = 1;
    ASSERT_EQ(RunLines("S4500\n"), 0);
    EXPECT_EQ(Counter(0).loadedCount, 1000u);

    // Through pwmda.map: 9000 of 18000 is 5 V of 10, point 15 of 30, here 500 per mille;
    // the low and high duties 25 % and 75 % make 0.25 + 0.5 x 0.5 = 0.5 of the period.
    std::string map;
    for (int k = 0; k < machine::kPwmDacMapPoints; ++k) map += std::to_string(k * 100 / 3) + "\n";
    WriteFile("pwmda.map", map);
    LoadPwmDacMap();
    g_SpindleOutputType = machine::kSpindlePwmDac;
    g_PwmDacConfigured = 1;
    g_PwmDacFullScale = 10.0f;
    g_PwmLow = 0.25f;
    g_PwmHigh = 0.75f;
    ASSERT_EQ(RunLines("S9000\n"), 0);
    EXPECT_EQ(g_PwmMapValue, 500);
    EXPECT_EQ(Counter(0).loadedCount, 2000u);
    ASSERT_EQ(RunLines("S9300\n"), 0);  // halfway from point 15 (500) to 16 (533): 516.5
    EXPECT_EQ(g_PwmMapValue, 516);
    EXPECT_NEAR(Counter(0).loadedCount, 1968.0, 1.0);  // 4000 x (1 - 0.25 - 0.258)
}

}  // namespace
}  // namespace runnertest
