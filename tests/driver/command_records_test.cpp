// Command records 1 to 19 run by the engine on the simulated card, each effect seen in the
// shared block or on the card.
#include <functional>

#include "engine_fixture.h"

namespace drivertest {
namespace {

// One record and what it should do. A null before means the record needs no preparation; a null
// check means the record must change nothing, which the test then verifies through Fingerprint and
// the card's logs. Arguments left out of args are zero.
struct CommandCase {
  const char* name;
  int32_t code;
  std::array<int32_t, 5> args;
  std::function<void(void* block)> before;
  std::function<void(void* block, cardsim::SimCard& card)> check;
};

// Gathers the shared fields that the records in the table can write, for comparison before and
// after a record that should do nothing. A field missing here can change unnoticed, so a record
// with a new target field needs that field added.
std::vector<int64_t> Fingerprint(void* block) {
  std::vector<int64_t> f;
  for (size_t a = 0; a < 8; ++a) {
    f.push_back(Load(block, shm::LowLimitMask, a));
    f.push_back(Load(block, shm::HighLimitMask, a));
    f.push_back(Load(block, shm::AxisStepMask, a));
    f.push_back(Load(block, shm::AxisPosition, a));
  }
  for (size_t i = 0; i < 2; ++i) {
    f.push_back(Load(block, shm::ToolReached, i));
    f.push_back(Load(block, shm::ToolOffsetReached, i));
  }
  f.push_back(Load(block, shm::LoopsPerInterrupt));
  f.push_back(Load(block, shm::DacSendState));
  f.push_back(Load(block, shm::TimerOutputValue));
  f.push_back(Load(block, shm::TimerOutputFlag));
  f.push_back(Load(block, shm::LaserPowerWord));
  return f;
}

bool Sent(cardsim::SimCard& card, uint8_t code) {
  for (const auto& c : card.CommandLog()) {
    if (c.code == code) return true;
  }
  return false;
}

class CommandRecordTest : public EngineFixture, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // The base set-up must come first, because it locks the block and leaves 50 in
  // LoopsPerInterrupt, which is replaced by 1 here. TimerOutputFlag starts at -1 so that the 5
  // written by record 16 shows up as a change.
  void SetUp() override {
    EngineFixture::SetUp();
    Store(block_, shm::LoopsPerInterrupt, 1);
    Store(block_, shm::DacMode, uint16_t{1});
    Store(block_, shm::DacClockBit, 0x10000);
    Store(block_, shm::DacDataBit, 0x20000);
    Store(block_, shm::DacLatchBit, 0x8000000);
    Store(block_, shm::DacLatchMask, 0xC000000);
    Store(block_, shm::TimerOutputFlag, -1);
  }
  // The engine ends the job by making the run flag negative; draining afterwards lets the card
  // finish what it still holds before its state is read. A failed assertion here leaves only this
  // helper, so the caller's checks still run.
  void RunToEnd() {
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }));
    DrainCard();
  }
};

TEST_P(CommandRecordTest, HasItsEffectWhenTheMachineReachesIt) {
  const CommandCase& c = GetParam();
  if (c.before) c.before(block_);
  // Taken after the preparation, so the masks stored by DualAxisZero don't count as effects of the
  // record.
  const std::vector<int64_t> unchanged = Fingerprint(block_);
  QueueCommand(c.code, c.args);
  QueueEnd();
  RunToEnd();
  if (c.check) {
    c.check(block_, *card_);
  } else {
    EXPECT_EQ(Fingerprint(block_), unchanged);
    // These are 227, 232 and 253, the codes behind the step line setting, parameter 232 and the
    // information read. Together with the counter and DAC checks they cover effects that never
    // show in the shared block.
    for (uint8_t code : {0xE3, 0xE8, 0xFD}) EXPECT_FALSE(Sent(*card_, code)) << int(code);
    EXPECT_EQ(card_->State().counters[2].loads, 0u);
    EXPECT_TRUE(card_->DacLog().empty());
  }
}

// Gives each motor and switch of axis 0 a bit of its own, so a resulting mask tells which motors
// went into it: low limits 0x01 and 0x02 combine to 0x03, step masks 0x01 and 0x08 to 0x09. Axis 1
// gets two low masks but no dual-motor flag, so a record that wrongly merged them would show 0x44
// instead of 0x04.
void DualAxisZero(void* b) {
  Store(b, shm::Motor1LowLimitMask, 0, 0x01);
  Store(b, shm::Motor2LowLimitMask, 0, 0x02);
  Store(b, shm::Motor1HighLimitMask, 0, 0x10);
  Store(b, shm::Motor2HighLimitMask, 0, 0x20);
  Store(b, shm::Motor1StepMask, 0, 0x01);
  Store(b, shm::Motor2StepMask, 0, 0x08);
  Store(b, shm::AxisDualMotor, 0, uint8_t{1});
  Store(b, shm::AxisSeparateLimits, 0, uint8_t{1});
  Store(b, shm::Motor1LowLimitMask, 1, 0x04);
  Store(b, shm::Motor2LowLimitMask, 1, 0x40);
}

void Limits(void* b, size_t axis, int32_t low, int32_t high) {
  EXPECT_EQ(Load(b, shm::LowLimitMask, axis), low) << "axis " << axis;
  EXPECT_EQ(Load(b, shm::HighLimitMask, axis), high) << "axis " << axis;
}

const CommandCase kCases[] = {
    {"SetsAPosition", 1, {1, 1234}, nullptr,
     [](void* b, cardsim::SimCard&) { EXPECT_EQ(Load(b, shm::AxisPosition, 1), 1234); }},
    {"TwoDoesNothing", 2, {1, 1234, 1, 1, 1}, DualAxisZero, nullptr},
    {"LowLimitOfTheSecondMotor", 3, {0}, DualAxisZero,
     [](void* b, cardsim::SimCard&) { Limits(b, 0, 0x02, 0); }},
    {"HighLimitOfTheSecondMotor", 4, {0}, DualAxisZero,
     [](void* b, cardsim::SimCard&) { Limits(b, 0, 0, 0x20); }},
    {"PrimaryLimitsWithSeparateSecondSwitches", 5, {0}, DualAxisZero,
     [](void* b, cardsim::SimCard&) {
       // The record names axis 0, yet axis 1 gets its primary mask too: record 5 is not limited to
       // the axis in its argument.
       Limits(b, 0, 0x03, 0x30);
       Limits(b, 1, 0x04, 0);
     }},
    {"OwnMotorOnly", 6, {0}, DualAxisZero,
     [](void* b, cardsim::SimCard&) {
       EXPECT_EQ(Load(b, shm::AxisStepMask, 0), 0x01);
       Limits(b, 0, 0x01, 0x10);
     }},
    {"SecondMotorOnly", 7, {0}, DualAxisZero,
     [](void* b, cardsim::SimCard&) {
       EXPECT_EQ(Load(b, shm::AxisStepMask, 0), 0x08);
       Limits(b, 0, 0x02, 0x20);
     }},
    {"BothMotors", 8, {0}, DualAxisZero,
     [](void* b, cardsim::SimCard&) {
       EXPECT_EQ(Load(b, shm::AxisStepMask, 0), 0x09);
       Limits(b, 0, 0x03, 0x30);
     }},
    {"LaserPowerWord", 9, {400, 100, 30}, nullptr,
     [](void* b, cardsim::SimCard&) { EXPECT_EQ(Load(b, shm::LaserPowerWord), 400); }},
    {"CardLoopValuesGivenAsZeroKeepTheirValue", 10, {7, 0, 300, 0}, nullptr,
     [](void* b, cardsim::SimCard& card) {
       EXPECT_EQ(Load(b, shm::LoopsPerInterrupt), 7);
       int sent231 = 0;
       for (const auto& c : card.CommandLog()) {
         if (c.code == 0xE6) {
           // The 16-bit value travels as two bytes, low byte in value and high byte in extra; 300
           // arrives as 44 and 1, since 44 + 256 = 300.
           EXPECT_EQ(c.value | c.extra << 8, 512);  // message 18's, never 0
         }
         if (c.code == 0xE7 && (c.value | c.extra << 8) == 300) ++sent231;
       }
       EXPECT_EQ(sent231, 1);
     }},
    {"SerialWord", 11, {0x11800}, nullptr,
     [](void*, cardsim::SimCard& card) {
       ASSERT_EQ(card.DacLog().size(), 1u);
       // The DAC receives the argument without its low eight bits: 0x11800 >> 8 = 0x118 = 280.
       EXPECT_EQ(card.DacLog()[0].code, 280u);
     }},
    {"HoldsCounter2Low", 12, {1}, nullptr,
     [](void*, cardsim::SimCard& card) {
       const cardsim::CounterView c2 = card.State().counters[2];
       EXPECT_EQ(c2.mode, 0);
       // A 16-bit counter loaded with 0 counts the full 65536, and in mode 0 its output stays low
       // until that count runs out.
       EXPECT_EQ(c2.loadedCount, 65536u);
       EXPECT_FALSE(c2.out);
     }},
    {"InformationReadFillsItsAnswerSlot", 13, {80, 0x13}, nullptr,
     [](void* b, cardsim::SimCard& card) {
       // The low digit of 0x13 picks slot 3 and the high digit 1 is the state stored there once
       // the read is answered.
       EXPECT_EQ(Load(b, shm::CardAnswerState, 3), 1);
       bool read80 = false;
       // For a read, extra on the card side is the high part of the bit address, 80 >> 8 = 0, and
       // not the 0x13 from the record.
       for (const auto& c : card.CommandLog()) read80 |= c.code == 0xFD && c.value == 80 && c.extra == 0;
       EXPECT_TRUE(read80);
     }},
    {"CardParameter232", 14, {0x55}, nullptr,
     [](void*, cardsim::SimCard& card) { EXPECT_EQ(card.State().parameter232, 0x55); }},
    {"ChangerTables", 15, {1, 7, 9}, nullptr,
     [](void* b, cardsim::SimCard&) {
       EXPECT_EQ(Load(b, shm::ToolReached, 1), 7);
       EXPECT_EQ(Load(b, shm::ToolOffsetReached, 1), 9);
     }},
    {"ChangerBeyondTheTwoTablesWritesNothing", 15, {2, 7, 9}, nullptr, nullptr},
    {"PulseBaseAndSliderValue", 16, {5, 300}, nullptr,
     [](void* b, cardsim::SimCard&) {
       EXPECT_EQ(Load(b, shm::TimerOutputValue), 300);
       EXPECT_EQ(Load(b, shm::TimerOutputFlag), 5);
     }},
    {"SeventeenDoesNothing", 17, {1, 1234, 1, 1, 1}, DualAxisZero, nullptr},
    {"StepLineSetting", 18, {0x15}, nullptr,
     [](void*, cardsim::SimCard& card) { EXPECT_EQ(card.State().stepLineSetting, 0x15); }},
    {"NineteenDoesNothing", 19, {1, 1234, 1, 1, 1}, DualAxisZero, nullptr},
};

// The case name becomes the test name, so it must be unique and hold only letters, digits or
// underscores. The code alone would not do, as 15 appears twice.
INSTANTIATE_TEST_SUITE_P(Codes, CommandRecordTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Axis 0 switched to its second motor steps only that motor's line. The switches are
// wired active low, so released ones read high: with the lines low every switch of the
// second motor would count as hit and the move would stop before its first step.
TEST_F(CommandRecordTest, SevenPulsesOnlyTheSecondMotor) {
  // This is a plain test on a parameterised fixture, so GetParam must not be called here.
  DualAxisZero(block_);
  card_->SetInputLines(0xFF);
  QueueCommand(7, {0});
  QueueMove({.steps = {5, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
  QueueEnd();
  RunToEnd();
  EXPECT_EQ(card_->State().lines[3].pulses, 5);
  EXPECT_EQ(card_->State().lines[0].pulses, 0);
}

}  // namespace
}  // namespace drivertest
