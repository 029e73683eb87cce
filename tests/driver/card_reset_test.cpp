// Message 16, card reset and identify, against cards that identify, that do not, and
// that never finish a handshake.
#include <string>
#include <vector>

#include "driver_fixture.h"

namespace drivertest {
namespace {

class CardResetTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    Store(block_, shm::StepInvertMask, 0x15);
    Store(block_, shm::DirInvertMask, 0x12A);
    Store(block_, shm::StepPulseTicks, 0x107);
  }

  // The card commands other than the identity reads, in the order the card took them.
  std::vector<cardsim::DecodedCommand> SettingCommands() const {
    std::vector<cardsim::DecodedCommand> settings;
    for (const auto& c : card_->CommandLog()) {
      if (c.code != 253) {
        settings.push_back(c);
      }
    }
    return settings;
  }
};

TEST_F(CardResetTest, TheFastCardIdentifiesAndGetsItsSettings) {
  ASSERT_EQ(Send(kKpResetCard), 2u);
  EXPECT_EQ(LoadText(block_, shm::CardVersionText), "PIC0014Q");
  EXPECT_EQ(Load(block_, shm::CardAnswerState, 1), 1);
  EXPECT_EQ(Load(block_, shm::FastClock), 1);
  EXPECT_EQ(Load(block_, shm::StepInvertMask), 0);
  EXPECT_EQ(Load(block_, shm::PolarityByte), 0x2A);
  EXPECT_EQ(Load(block_, shm::PolarityByteCopy), 0x2A);
  const auto settings = SettingCommands();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_TRUE(settings[0].code == 227 && settings[0].hasValue && settings[0].value == 0)
      << "227 carries the step mask cleared for the fast card";
  EXPECT_TRUE(settings[1].code == 228 && settings[1].hasValue && settings[1].value == 0x07);
  EXPECT_EQ(settings[1].fate, cardsim::CommandFate::kQueued);
  EXPECT_EQ(card_->State().resets, 1u);
  EXPECT_FALSE(card_->State().inReset);
}

TEST_F(CardResetTest, ACardWithoutTheFastMarkKeepsItsStepMask) {
  card_->SetIdentity("PIC0003A");
  ASSERT_EQ(Send(kKpResetCard), 2u);
  EXPECT_EQ(Load(block_, shm::FastClock), 0);
  EXPECT_EQ(Load(block_, shm::StepInvertMask), 0x15);
  EXPECT_EQ(Load(block_, shm::PolarityByte), 0);
  const auto settings = SettingCommands();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].value, 0x15);
}

// Four tries, each with its reset pulse, then 0: whether the card never answers, answers
// with another identity, never acknowledges, stays busy or never boots.
TEST_F(CardResetTest, ACardThatDoesNotIdentifyFailsAfterFourResets) {
  struct Case {
    const char* name;
    std::string identity;
    unsigned faults;
  };
  for (const Case& c : {Case{"never identifies", "PIC0014Q", cardsim::kFaultNeverIdentify},
                        Case{"not the card", "XYZ0014Q", 0},
                        Case{"never acknowledges", "PIC0014Q", cardsim::kFaultNeverAcknowledge},
                        Case{"stays busy", "PIC0014Q", cardsim::kFaultStayBusy},
                        Case{"never boots", "PIC0014Q", cardsim::kFaultNoBoot}}) {
    card_->SetIdentity(c.identity);
    card_->SetFaults(c.faults);
    const uint32_t resetsBefore = card_->State().resets;
    card_->ClearLogs();
    Store(block_, shm::FastClock, 7);
    EXPECT_EQ(Send(kKpResetCard), 0u) << c.name;
    EXPECT_EQ(card_->State().resets - resetsBefore, 4u) << c.name;
    EXPECT_TRUE(SettingCommands().empty()) << c.name << ": no settings sent";
    EXPECT_EQ(Load(block_, shm::FastClock), 7) << c.name;
  }
}

// The reset leaves the output lines alone: only the byte lane, strobes and run line move.
// The reset pulse keeps the lines the register holds; the card commands carry the
// engine's output word.
TEST_F(CardResetTest, TheResetKeepsTheOutputLines) {
  card_->Write32(1, 0x14, 0x080000A5 | 0x00FF0000);
  Store(block_, shm::OutputRegister, 0x080000A5);
  ASSERT_EQ(Send(kKpResetCard), 2u);
  const auto history = card_->OutputHistory();
  ASSERT_FALSE(history.empty());
  for (const auto& w : history) {
    EXPECT_EQ(w.value & 0xF800FFFF, 0x080000A5u);
  }
}

}  // namespace
}  // namespace drivertest
