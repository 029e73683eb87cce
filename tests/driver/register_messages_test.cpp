// Messages that write card registers directly (DIO set-up, counter 0, port write) and the
// engine step of message 10, with a card and in demo mode.
#include <cstring>
#include <vector>

#include "driver_fixture.h"

namespace drivertest {
namespace {

using Access = cardkit::RegisterAccess;

class RegisterMessageTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    registers_.Attach(device_);
  }

  RegisterLog registers_;
};

bool Same(const Access& a, const Access& b) {
  return a.write == b.write && a.width == b.width && a.space == b.space &&
         a.offset == b.offset && a.value == b.value && a.status == b.status;
}

void ExpectAccesses(const std::vector<Access>& got, const std::vector<Access>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(Same(got[i], want[i]))
        << "access " << i << ": space " << got[i].space << " offset " << got[i].offset
        << " value " << got[i].value << " width " << got[i].width;
  }
}

// The card has no DIO boards: the toolkit refuses the accesses, and the plug-in goes on.
TEST_F(RegisterMessageTest, DioSetUpWritesTheControlWordsAsBytes) {
  Store(block_, shm::Dio48ControlA, 0x19B);
  Store(block_, shm::Dio48ControlB, 0x80);
  Store(block_, shm::Dio24Control, 0x92);
  EXPECT_EQ(Send(kKpSetupDio48H), 1u);
  EXPECT_EQ(Send(kKpSetupDio24H), 1u);
  ExpectAccesses(registers_.Take(), {{true, 1, 6, 3, 0x9B, kKpStatusBadSpace},
                                     {true, 1, 6, 7, 0x80, kKpStatusBadSpace},
                                     {true, 1, 5, 3, 0x92, kKpStatusBadSpace}});
}

TEST_F(RegisterMessageTest, LoadCounter0SendsTheDivisorLowByteFirst) {
  Store(block_, shm::Counter0Divisor, uint16_t{0x1234});
  EXPECT_EQ(Send(kKpLoadCounter0), 1u);
  ExpectAccesses(registers_.Take(), {{true, 4, 1, 0, 0x34, kKpStatusOk},
                                     {true, 4, 1, 0, 0x12, kKpStatusOk}});
}

TEST_F(RegisterMessageTest, WritePortWritesTheValueByteToThatPort) {
  Store(block_, shm::OutputPortSpace, 9, 1);
  Store(block_, shm::OutputPortOffset, 9, 0x15);
  struct Case {
    int32_t port;
    std::vector<Access> writes;
  };
  for (const Case& c : {Case{9, {{true, 1, 1, 0x15, 0xA5, kKpStatusOk}}},
                        Case{16, {}}, Case{-1, {}}}) {
    Store(block_, shm::PortWriteIndex, c.port);
    Store(block_, shm::PortWriteValue, 0x3A5);
    EXPECT_EQ(Send(kKpWritePort), 1u) << c.port;
    ExpectAccesses(registers_.Take(), c.writes);
  }
}

std::vector<uint8_t> Codes(const std::vector<cardsim::DecodedCommand>& log) {
  std::vector<uint8_t> codes;
  for (const auto& c : log) {
    codes.push_back(c.code);
  }
  return codes;
}

// One engine step as at an interrupt: mask, the status read, the queued command sent and
// the idle tick's card settings after it, the output word written, unmask.
TEST_F(RegisterMessageTest, SimulateInterruptRunsOneEngineStep) {
  ASSERT_EQ(Send(kKpResetCard), 2u);
  card_->ClearLogs();
  Store(block_, shm::VectorLaserEnabled, 1);
  Send(kKpVectorLaserOff);
  registers_.Take();
  EXPECT_EQ(Send(kKpSimulateInterrupt), 1u);
  const auto accesses = registers_.Take();
  ASSERT_GE(accesses.size(), 6u);
  const size_t n = accesses.size();
  EXPECT_TRUE(Same(accesses[0], {true, 4, 1, 0x1C, kIntCtlBOff, kKpStatusOk}));
  EXPECT_TRUE(Same(accesses[1], {true, 4, 0, 0x38, kIntCtlAOff, kKpStatusOk}));
  EXPECT_TRUE(!accesses[2].write && Touches(accesses[2], cardsim::kStatusRegister));
  EXPECT_TRUE(Same(accesses[n - 3], {true, 4, 1, 0x14, kRunLineImage, kKpStatusOk}));
  EXPECT_TRUE(Same(accesses[n - 2], {true, 4, 1, 0x1C, kIntCtlBOn, kKpStatusOk}));
  EXPECT_TRUE(Same(accesses[n - 1], {true, 4, 0, 0x38, kIntCtlAOn, kKpStatusOk}));
  // 233 first, then the first idle tick: the card parameters, direction lines and the
  // idle period TickClock / 1000 = 1093 in full.
  EXPECT_EQ(Codes(card_->CommandLog()), (std::vector<uint8_t>{233, 230, 229, 226, 192}));
  EXPECT_EQ(card_->State().period, 1093);
  EXPECT_EQ(card_->State().fifoSize, 512u);
}

// A busy card takes no commands: the step leaves them queued for a later one.
TEST_F(RegisterMessageTest, TheEngineStepSendsNothingToABusyCard) {
  ASSERT_EQ(Send(kKpResetCard), 2u);
  card_->ClearLogs();
  card_->SetFaults(cardsim::kFaultStayBusy);
  Store(block_, shm::VectorLaserEnabled, 1);
  Send(kKpVectorLaserOn);
  EXPECT_EQ(Send(kKpSimulateInterrupt), 1u);
  EXPECT_TRUE(card_->CommandLog().empty());
  card_->SetFaults(0);
  EXPECT_EQ(Send(kKpSimulateInterrupt), 1u);
  ASSERT_FALSE(card_->CommandLog().empty());
  EXPECT_EQ(card_->CommandLog()[0].code, 233);
}

// Demo mode: every reference is (0, 0), nothing is read, and queued commands are dropped
// unsent.
TEST_F(RegisterMessageTest, InDemoModeTheEngineStepDropsTheQueue) {
  AppDriverSharedMemory zero{};
  std::memcpy(block_, &zero, sizeof(zero));
  Store(block_, shm::DemoMode, 1);
  Store(block_, shm::LoopsPerInterrupt, 50);
  Store(block_, shm::VectorLaserEnabled, 1);
  Send(kKpVectorLaserOn);
  EXPECT_EQ(Send(kKpSimulateInterrupt), 1u);
  EXPECT_EQ(Send(kKpSimulateInterrupt), 1u);
  const auto accesses = registers_.Take();
  ASSERT_EQ(accesses.size(), 10u) << "mask, output word and unmask twice, nothing else";
  for (const Access& a : accesses) {
    EXPECT_TRUE(a.write && a.space == 0 && a.offset == 0);
  }
  EXPECT_TRUE(card_->CommandLog().empty());
}

}  // namespace
}  // namespace drivertest
