// The card section of a trace: ticks fall to the records that ran them, one line per run,
// settings on lines of their own, and steps per second of card time with their signs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/jobtrace/card_trace.h"

namespace jobtrace {
namespace {

constexpr std::int64_t kUs = 1'000'000;  // picoseconds

// Builds a queued command at a time in microseconds. A negative value or extra means the byte is
// absent: it is stored as 0 with its presence flag false, so At(100, 0xE2, 0x00) still carries a
// real zero byte.
cardsim::DecodedCommand At(std::int64_t us, std::uint8_t code, int value = -1, int extra = -1) {
    return {us * kUs,
            code,
            static_cast<std::uint8_t>(value < 0 ? 0 : value),
            static_cast<std::uint8_t>(extra < 0 ? 0 : extra),
            value >= 0,
            extra >= 0,
            cardsim::CommandFate::kQueued};
}

CardTraceSetup TwoAxisCard() {
    CardTraceSetup setup;
    setup.startPs = 100 * kUs;
    setup.startPeriod = 1000;
    setup.lineNames = {"X", "Y", "", "", "", ""};
    return setup;
}

TEST(CardTrace, TicksFallToTheRecordsThatRanThem) {
    // Record 1 moves 3 ticks, record 2 (a dwell) runs empty ticks, record 3 moves 2 ticks
    // with a change of direction between them.
    const std::vector<std::int64_t> recordTicks = {3, 0, 2};
    // The period bytes come low byte first: 0xE8, 0x03 is 0x03E8, or 1000. The nudges then add 5
    // and take off 2, and the resulting 1003 carries over to the later ticks.
    const std::vector<cardsim::DecodedCommand> commands = {
        At(100, 0xE2, 0x00),
        At(110, 0xC0, 0xE8, 0x03),  // period 1000
        At(110, 0x01),
        At(110, 0x45),              // 1005
        At(110, 0x03),
        At(120, 0x82),              // 1003
        At(120, 0x01),              // 1000 + 1005 + 1003 counts: 2749.6 us
        At(130, 0x00),
        At(130, 0x00),
        At(140, 0x02),
        At(140, 0xE2, 0x02),
        At(150, 0x02),
    };
    // Record 1 steps X on all three ticks and Y on one. Its 2749.6 us print as 2749, since times
    // are truncated. Record 2 expects no ticks, so the two empty ones get a line without a record.
    // The direction command splits record 3 into two runs, and its value 0x02 turns the second Y
    // step negative.
    EXPECT_EQ(CardCommandsText(TwoAxisCard(), commands, recordTicks),
              "card tUs=0 code=0xE2 value=0x00 directionLines=0b000000\n"
              "ticks tUs=10 record=1 count=3 stepsX=+3 stepsY=+1 periodSets=1 periodNudges=2 firstPeriodCounts=1000 "
              "minPeriodCounts=1000 lastPeriodCounts=1003 timeUs=2749\n"
              "emptyTicks tUs=30 count=2 stepsX=0 stepsY=0 periodSets=0 periodNudges=0 firstPeriodCounts=1003 "
              "minPeriodCounts=1003 lastPeriodCounts=1003 timeUs=1833\n"
              "ticks tUs=40 record=3 count=1 stepsX=0 stepsY=+1 periodSets=0 periodNudges=0 firstPeriodCounts=1003 "
              "minPeriodCounts=1003 lastPeriodCounts=1003 timeUs=916\n"
              "card tUs=40 code=0xE2 value=0x02 directionLines=0b000010\n"
              "ticks tUs=50 record=3 count=1 stepsX=0 stepsY=-1 periodSets=0 periodNudges=0 firstPeriodCounts=1003 "
              "minPeriodCounts=1003 lastPeriodCounts=1003 timeUs=916\n");
}

TEST(CardTrace, TicksARecordNeverGotAreNamed) {
    const std::vector<cardsim::DecodedCommand> commands = {At(110, 0x01)};
    // Record 1 gets one of its two ticks and record 3 none of its four, so 1 and 4 are missing.
    const std::string text = CardCommandsText(TwoAxisCard(), commands, {2, 0, 4});
    EXPECT_NE(text.find("ticksMissing record=1 count=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ticksMissing record=3 count=4\n"), std::string::npos) << text;
}

TEST(CardTrace, SteppingTicksPastTheLastRecordBelongToNone) {
    const std::vector<cardsim::DecodedCommand> commands = {At(110, 0x01), At(111, 0x02), At(112, 0x02)};
    const std::string text = CardCommandsText(TwoAxisCard(), commands, {1});
    EXPECT_NE(text.find("ticks tUs=10 record=1 count=1 stepsX=+1 stepsY=0 "), std::string::npos) << text;
    // The two surplus ticks form one run, timed from the first of them. The space closing the
    // searched text keeps +2 from matching a longer number.
    EXPECT_NE(text.find("ticks tUs=11 record=none count=2 stepsX=0 stepsY=+2 "), std::string::npos) << text;
}

TEST(CardTrace, EveryCommandCanBeListedOnItsOwn) {
    CardTraceSetup setup = TwoAxisCard();
    setup.everyCommand = true;
    EXPECT_EQ(CardCommandsText(setup, {At(110, 0x45), At(111, 0x01)}, {1}),
              "card tUs=10 code=0x45 periodCounts+=5\ncard tUs=11 code=0x01 tick stepLines=0\n");
}

TEST(CardTrace, StepsPerSecondCountEachLineWithItsDirection) {
    const std::int64_t second = cardsim::kPsPerSecond;
    const CardTraceSetup setup = TwoAxisCard();
    // Each tick holds its time, period, step bits and direction bits. Seconds count from startPs:
    // the tick one picosecond short of a full second still belongs to second 0, and the next opens
    // second 1.
    const std::vector<cardsim::ExecutedTick> ticks = {
        {setup.startPs + 10, 1000, 0x03, 0x00},
        {setup.startPs + second - 1, 1000, 0x01, 0x00},
        {setup.startPs + second, 1000, 0x03, 0x02},  // Y's direction line high: backward
        {setup.startPs + 3 * second, 1000, 0x04, 0x00},  // line 2 has no axis
        {setup.startPs + 3 * second + 5, 1000, 0x00, 0x00},
    };
    // In second 0, X steps twice and Y once. Second 2 has no ticks and gets no line. In second 3
    // the axes print a plain 0, the unnamed line appears by its number, and the tick without step
    // bits adds nothing.
    EXPECT_EQ(StepsPerSecondText(setup, ticks),
              "steps second=0 stepsX=+2 stepsY=+1\n"
              "steps second=1 stepsX=+1 stepsY=-1\n"
              "steps second=3 stepsX=0 stepsY=0 stepsLine2=+1\n");
}

}  // namespace
}  // namespace jobtrace
