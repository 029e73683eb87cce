// Start-up's spindle outputs on the simulated card: the D/A's start word through the map
// read after the settings file, the PWM and frequency outputs started with the start
// speed's duty and divisor.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "data/settings/settings_outputs.h"
#include "machine/dac_maps.h"
#include "machine/spindle_output.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

constexpr auto kWordWait = std::chrono::seconds(5);

// The card's D/A words once the first came: the card clock is moved by hand, and the
// toolkit's interrupt thread runs the engine at each interrupt it raises (waits bounded).
std::vector<cardsim::DacWord> WaitForDacWords() {
    cardsim::SimCard* card = cardkit::SimulatedCard();
    const auto until = std::chrono::steady_clock::now() + kWordWait;
    std::vector<cardsim::DacWord> words;
    while ((words = card->DacLog()).empty() && std::chrono::steady_clock::now() < until) {
        card->AdvanceSeconds(0.001);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return words;
}

TEST_F(StartupTest, StartSpeedReachesTheCardDacThroughTheMapFile) {
    FitSimCard();
    WriteFile("MORVEX.INI", std::string(kCardIni) + "DA=T1 V10\nSPINDLE=T1 R24000 I13200\n");
    std::string map;
    for (int k = 0; k < machine::kDacMapPoints; ++k) map += std::to_string(40 * k + 80) + "\r\n";
    WriteFile("d2a.map", map);
    ASSERT_TRUE(Start());
    EXPECT_THAT(LogLines(), ::testing::Contains("Loading D/A mapping...\n"));
    // 13200 of 24000 is 5.5 V: between points 5 (280) and 6 (320), 300.
    EXPECT_EQ(g_DacCode, 300);
    const std::vector<cardsim::DacWord> words = WaitForDacWords();
    ASSERT_FALSE(words.empty()) << "the start word never reached the D/A";
    EXPECT_EQ(words.front().code, 300u);
    EXPECT_EQ(words.front().bits, 0x12C00u);
    EXPECT_EQ(Exit(), 1);
}

TEST_F(StartupTest, PwmAndFrequencyOutputsStartWithTheStartSpeed) {
    FitSimCard();
    // 1 kHz: a period of 4000 counts; 4500 of 18000 is a duty of 0.25, compare count 3000.
    WriteFile("MORVEX.INI", std::string(kCardIni) + "PWM=F1000\nSPINDLE=T4 R18000 I4500\n");
    ASSERT_TRUE(Start());
    EXPECT_FLOAT_EQ(g_PwmDuty, 0.25f);
    EXPECT_THAT(TakeMessages(), ::testing::Contains(30u));
    cardsim::SimCardState card = cardkit::SimulatedCard()->State();
    EXPECT_EQ(card.counters[0].loadedCount, 3000u);
    EXPECT_EQ(card.counters[2].loadedCount, 4000u);
    EXPECT_EQ(Exit(), 1);
    TearDown();
    SetUp();

    // 30 of 24000 over 0-400 Hz is 0.5 Hz, past the longest divisor: held at 65,535.
    FitSimCard();
    WriteFile("MORVEX.INI", std::string(kCardIni) + "FREQ=L0 H400\nSPINDLE=T3 R24000 I30\n");
    ASSERT_TRUE(Start());
    card = cardkit::SimulatedCard()->State();
    EXPECT_EQ(card.counters[2].loadedCount, 65'535u);
    EXPECT_EQ(g_FreqOutputStarted, 1);
    EXPECT_EQ(Exit(), 1);
}

TEST_F(StartupTest, FrequencyOutputWithoutAStartValueWaitsForTheFirstSpeed) {
    FitSimCard();
    WriteFile("MORVEX.INI", std::string(kCardIni) + "FREQ=L0 H400\nSPINDLE=T3 R24000\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_FreqOutputStarted, 0);
    EXPECT_THAT(TakeMessages(), ::testing::Not(::testing::Contains(28u)));
    EXPECT_EQ(Exit(), 1);
}

}  // namespace
}  // namespace startuptest
