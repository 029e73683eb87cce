// Card commands queued with message 17 (and 34, 35, 36) as they reach the card: the
// decoder's log for what the card understood, the output register's history for the
// byte protocol itself.
#include <vector>

#include "driver_fixture.h"
#include "platform/cardsim/command_text.h"

namespace drivertest {
namespace {

constexpr uint32_t kRunLine = 1u << 26;

class CardQueueTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    ASSERT_EQ(Send(kKpResetCard), 2u);
    card_->ClearLogs();
  }
};

TEST_F(CardQueueTest, ModesDecideWhichArgumentBytesReachTheCard) {
  struct Case {
    uint8_t mode;
    bool hasValue;
    bool hasExtra;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true},
                        Case{7, true, true}}) {
    card_->ClearLogs();
    ASSERT_EQ(SendCardCommand(0xE6, c.mode, 0x1234, 0x56), 1u);
    const auto log = card_->CommandLog();
    ASSERT_EQ(log.size(), 1u) << "mode " << int(c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ": " + cardsim::CommandText(log[0]));
    EXPECT_EQ(log[0].code, 0xE6);
    EXPECT_EQ(log[0].hasValue, c.hasValue);
    EXPECT_EQ(log[0].hasExtra, c.hasExtra);
    EXPECT_EQ(log[0].value, c.hasValue ? 0x34 : 0) << "the value byte is the low byte";
    EXPECT_EQ(log[0].extra, c.hasExtra ? 0x56 : 0);
    EXPECT_EQ(log[0].fate, cardsim::CommandFate::kQueued);
  }
}

// Each byte: the strobe raised with the byte on the lane, then dropped with the byte
// still there; the output lines and the run line ride along on every word.
TEST_F(CardQueueTest, EveryByteIsTwoWordsCarryingTheOutputLines) {
  Store(block_, shm::OutputRegister, static_cast<int32_t>(0xF00000A5));
  ASSERT_EQ(SendCardCommand(0xE2, 2, 0x15, 0x2A), 1u);
  const uint32_t lines = 0xF00000A5 | kRunLine;
  const std::vector<uint32_t> expected = {
      lines | 0x15u << 16 | 1u << 24, lines | 0x15u << 16,
      lines | 0x2Au << 16 | 2u << 24, lines | 0x2Au << 16,
      lines | 0xE2u << 16 | 3u << 24, lines | 0xE2u << 16,
  };
  std::vector<uint32_t> written;
  for (const auto& w : card_->OutputHistory()) {
    written.push_back(w.value);
  }
  EXPECT_EQ(written, expected);
}

TEST_F(CardQueueTest, InfoReadSendsTheAddressAndNeverTheExtraByte) {
  ASSERT_EQ(SendCardCommand(253, 1, 0x1A3, 0x21), 1u);
  std::vector<uint32_t> strobed;
  for (const auto& w : card_->OutputHistory()) {
    if ((w.value >> 24 & 3) != 0) {
      strobed.push_back(w.value >> 16 & 0x3FF);
    }
  }
  EXPECT_EQ(strobed, (std::vector<uint32_t>{0x1A3, 0x201, 0x3FD}));
}

TEST_F(CardQueueTest, InfoReadStoresItsAnswerBitAndSlot) {
  // 'P' is 0x50: bit 4 of identity byte 0 (bit address 84) is 1, bit 0 (address 80) is 0.
  Store(block_, shm::CardVersionText, 0, static_cast<char>(0x0F));
  ASSERT_EQ(SendCardCommand(253, 1, 84, 0x35), 1u);
  ASSERT_EQ(SendCardCommand(253, 1, 80, 0x12), 1u);
  EXPECT_EQ(static_cast<uint8_t>(Load(block_, shm::CardVersionText, 0)), 0x1E)
      << "bit 4 set by its answer, bit 0 cleared by its answer, the others kept";
  EXPECT_EQ(Load(block_, shm::CardAnswerState, 5), 3);
  EXPECT_EQ(Load(block_, shm::CardAnswerState, 2), 1);
}

// Answers the card gives for addresses past the answer bytes, and slot 15, would land
// on the fields that follow (the answer slots, the command mailbox): they are dropped.
TEST_F(CardQueueTest, InfoReadNeverWritesPastTheAnswerFields) {
  Store(block_, shm::CardAnswerState, 1, uint8_t{0x08});
  ASSERT_EQ(SendCardCommand(253, 1, 419, 0x3F), 1u);
  EXPECT_EQ(Load(block_, shm::CardAnswerState, 1), 0x08) << "bit address 419";
  EXPECT_EQ(Load(block_, shm::CardCommandCode), 253) << "slot 15";
}

TEST_F(CardQueueTest, StartCardInterruptSendsTwoHundredTwentyFiveWithValueOne) {
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
  ASSERT_EQ(SendCardCommand(225, 0, 1, 0), 1u) << "the stop at exit answers 1 at once";
  const auto log = card_->CommandLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].code == 225 && log[0].hasValue && log[0].value == 1);
  EXPECT_TRUE(log[1].code == 225 && !log[1].hasValue) << "mode 0 ignores the value";
}

TEST_F(CardQueueTest, VectorLaserModeIsQueuedForTheNextSendOnlyWhenFitted) {
  struct Case {
    int32_t fitted;
    int32_t twoLevel;
    uint32_t message;
    std::vector<uint8_t> values;  // 233 values that go out before the 225
  };
  for (const Case& c : {Case{0, 1, kKpVectorLaserOn, {}}, Case{1, 0, kKpVectorLaserOn, {1}},
                        Case{1, 1, kKpVectorLaserOn, {2}}, Case{1, 1, kKpVectorLaserOff, {0}}}) {
    card_->ClearLogs();
    Store(block_, shm::VectorLaserEnabled, c.fitted);
    Store(block_, shm::VectorLaserTwoLevel, c.twoLevel);
    EXPECT_EQ(Send(c.message), 0u);
    EXPECT_TRUE(card_->CommandLog().empty()) << "queued, not sent";
    ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
    std::vector<uint8_t> sent;
    for (const auto& command : card_->CommandLog()) {
      if (command.code == 233) {
        sent.push_back(command.value);
      }
    }
    EXPECT_EQ(sent, c.values) << "message " << c.message << " fitted " << c.fitted;
  }
}

// The queue has no full check: the 129th command queued without a send takes the place
// of the first.
TEST_F(CardQueueTest, TheHundredTwentyNinthUnsentCommandOverwritesTheFirst) {
  Store(block_, shm::VectorLaserEnabled, 1);
  for (int i = 0; i < 128; ++i) {
    Send(kKpVectorLaserOn);
  }
  Send(kKpVectorLaserOff);
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
  const auto log = card_->CommandLog();
  ASSERT_EQ(log.size(), 128u);
  EXPECT_TRUE(log[0].code == 233 && log[0].value == 0) << "the 129th, in the first place";
  EXPECT_TRUE(log[1].code == 225) << "message 34's own command, in the second place";
  EXPECT_TRUE(log[127].code == 233 && log[127].value == 1);
}

// An unanswered read leaves the answer bit and the slot as they were: a slot already at 1
// would otherwise show an old answer as this read's.
TEST_F(CardQueueTest, ACardThatNeverAcknowledgesCostsABoundedNumberOfReadsAndAnswersNothing) {
  Store(block_, shm::CardVersionText, 0, static_cast<char>(0x01));
  Store(block_, shm::CardAnswerState, 1, uint8_t{0});
  card_->SetFaults(cardsim::kFaultNeverAcknowledge);
  RegisterLog registers;
  registers.Attach(device_);
  ASSERT_EQ(SendCardCommand(253, 1, 84, 0x21), 1u);
  int statusReads = 0;
  for (const auto& a : registers.Take()) {
    statusReads += !a.write && Touches(a, cardsim::kStatusRegister);
  }
  EXPECT_GE(statusReads, 1000);
  EXPECT_LE(statusReads, 2000);
  EXPECT_EQ(Load(block_, shm::CardAnswerState, 1), 0) << "the slot keeps its state";
  EXPECT_EQ(static_cast<uint8_t>(Load(block_, shm::CardVersionText, 0)), 0x01) << "the bit keeps its value";
  ASSERT_EQ(SendCardCommand(253, 1, 80, 0x11), 1u);
  EXPECT_EQ(Load(block_, shm::CardAnswerState, 1), 0) << "nor does a last read mark the slot done";
}

}  // namespace
}  // namespace drivertest
