// The engine fixture: machine set-up, hand-written ring records and the two ways to run.
#include "engine_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "data/shared/controller_access.h"
#include "platform/interrupt_lock.h"

namespace drivertest {

namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr double kSliceSeconds = 0.0005;

}  // namespace

void EngineFixture::SetUp() {
  DriverFixture::SetUp();
  ASSERT_EQ(Send(kKpResetCard), 2u);
  Store(block_, shm::AxisCount, kAxes);
  for (int i = 0; i < 8; ++i) {
    Store(block_, shm::MasterSlave, i, -1);
  }
  for (int i = 0; i < kAxes; ++i) {
    Store(block_, shm::AxisStepMask, i, 1 << i);
    Store(block_, shm::AxisDirMask, i, 1 << i);
  }
  Store(block_, shm::MaxSpeedStep, uint16_t{50});
  Store(block_, shm::StopDecelTicksFast, 300);
  Store(block_, shm::StopDecelTicks, 100);
  Store(block_, shm::StopSpeedLimit, 100);
  Store(block_, shm::StopCountdown, 0x7FFF);
  Store(block_, shm::ConsumerIndex, 1);
  ASSERT_EQ(Send(kKpResetEngineState), 1u);
  card_->ClearLogs();
}

void EngineFixture::TearDown() { DriverFixture::TearDown(); }

void* EngineFixture::Record(int index) { return RecordAt(ring_, kRingRecords, index); }

namespace {

// The fields every record has, a free record's leftovers cleared first.
void* Begin(void* record, int index, uint8_t kind, int32_t ticks) {
  std::memset(record, 0, sizeof(MotionRecord));
  Store(record, rec::Kind, kind);
  Store(record, rec::DisplayPos, index);
  Store(record, rec::Ticks, ticks);
  Store(record, rec::StartSpeed, 20);
  Store(record, rec::CruiseSpeed, 20);
  Store(record, rec::EndSpeed, 20);
  Store(record, rec::BaseRate, 20);
  Store(record, rec::LaserPower, -1);
  Store(record, rec::RasterBuffer, uint8_t{255});
  return record;
}

void FillMove(void* record, int index, const TestMove& m) {
  int32_t ticks = 0;
  for (int32_t s : m.steps) {
    ticks = std::max(ticks, std::abs(s));
  }
  Begin(record, index, m.kind, ticks);
  int32_t dirBits = 0;
  for (int i = 0; i < kAxes; ++i) {
    const int32_t steps = std::abs(m.steps[i]);
    Store(record, rec::AxisIncrement, i,
          static_cast<int32_t>((int64_t{steps} << 24) / std::max(ticks, 1)));
    Store(record, rec::AxisDir, i, m.steps[i] > 0 ? 1 : m.steps[i] < 0 ? -1 : 0);
    if (m.steps[i] < 0) {
      dirBits ^= 1 << i;
    }
  }
  const double c = m.cruiseSpeed;
  const double e = m.endSpeed;
  const int32_t decel = m.decelTicks >= 0
                            ? m.decelTicks
                            : std::min<int32_t>(ticks, static_cast<int32_t>((c * c - e * e) / m.accel) + 1);
  Store(record, rec::StartSpeed, m.startSpeed);
  Store(record, rec::CruiseSpeed, m.cruiseSpeed);
  Store(record, rec::EndSpeed, m.endSpeed);
  Store(record, rec::Accel, m.accel);
  Store(record, rec::AccelTicks, ticks - decel);
  Store(record, rec::DecelTicks, decel);
  Store(record, rec::BaseRate, m.baseRate == 0 ? m.cruiseSpeed : m.baseRate);
  Store(record, rec::FeedLimit, m.feedLimit);
  Store(record, rec::DirBits, dirBits);
  Store(record, rec::LimitMask, m.limitMask);
  Store(record, rec::ProbeFlags, m.probeFlags);
  Store(record, rec::RampStep, static_cast<uint32_t>(std::sqrt(2.0 * m.accel) * 65536));
  Store(record, rec::RampBase, int64_t{m.startSpeed} << 16);
  Store(record, rec::RampGap, uint16_t{1});
}

}  // namespace

int EngineFixture::Hand(uint8_t state) {
  const int index = writeIndex_;
  Store(Record(index), rec::State, state);
  writeIndex_ = (writeIndex_ + 1) % kRingRecords;
  return index;
}

int EngineFixture::QueuePlanned(const TestMove& move) {
  FillMove(Record(writeIndex_), writeIndex_, move);
  return Hand(kRecordPlanned);
}

int EngineFixture::QueueMove(const TestMove& move) {
  FillMove(Record(writeIndex_), writeIndex_, move);
  return Hand(kRecordReleased);
}

int EngineFixture::QueueDwell(int32_t ticks) {
  Begin(Record(writeIndex_), writeIndex_, kRecordDwell, ticks);
  return Hand(kRecordReleased);
}

int EngineFixture::QueueCommand(int32_t code, std::array<int32_t, 5> args) {
  void* record = Begin(Record(writeIndex_), writeIndex_, kRecordCommand, 1);
  Store(record, rec::CommandCode, code);
  for (size_t i = 0; i < args.size(); ++i) {
    Store(record, rec::CommandArgs, i, args[i]);
  }
  return Hand(kRecordReleased);
}

int EngineFixture::QueueOutputs(int32_t mask, const std::array<int32_t, 16>& values, int32_t ticks) {
  void* record = Begin(Record(writeIndex_), writeIndex_, kRecordDwell, ticks);
  Store(record, rec::OutputMask, mask);
  for (size_t i = 0; i < values.size(); ++i) {
    Store(record, rec::OutputValues, i, values[i]);
  }
  return Hand(kRecordReleased);
}

int EngineFixture::QueueSync() {
  Begin(Record(writeIndex_), writeIndex_, kRecordSync, 1);
  return Hand(kRecordReleased);
}

int EngineFixture::QueueWait(uint8_t kind, int64_t mask, int64_t wanted, int32_t mode) {
  void* record = Begin(Record(writeIndex_), writeIndex_, kind, 2);
  Store(record, rec::WaitMask, mask);
  Store(record, rec::WaitWanted, wanted);
  Store(record, rec::WaitMode, mode);
  return Hand(kRecordReleased);
}

int EngineFixture::QueueEnd() {
  Begin(Record(writeIndex_), writeIndex_, kRecordNone, 0);
  return Hand(kRecordEndOfJob);
}

void EngineFixture::ArmProbe() {
  Store(block_, shm::ProbeInput, uint8_t{0});
  Store(block_, shm::InputPort, 0, 0);
  Store(block_, shm::InputBit, 0, 1u << kProbeLine);
  Store(block_, shm::ProbeAxis, 2);
  Store(block_, shm::ProbeArmed, uint8_t{1});
}

bool EngineFixture::RestartAfterSyncUntilEnd() {
  if (Load(block_, shm::DeferredState) == 4) {
    RunUnderInterruptLock([&] {
      Store(block_, shm::ProbeArmed, uint8_t{0});
      Store(block_, shm::DeferredState, 0);
      Store(block_, shm::QueueRunFlag, 1);
    });
    ++restarts_;
  }
  return RunFlag() < 0;
}

void EngineFixture::StartInterrupts() {
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
}

void EngineFixture::GiveAxesTheirOwnLines(std::initializer_list<int> axes) {
  Store(block_, shm::AxisCount, 5);
  for (int axis : axes) {
    Store(block_, shm::AxisStepMask, axis, 1 << axis);
    Store(block_, shm::AxisDirMask, axis, 1 << axis);
  }
  Store(block_, shm::MaxSpeedStep, uint16_t{0xFFFF});
}

bool EngineFixture::RunCard(const std::function<bool()>& step, double cardSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  const int64_t endPs = card_->NowPs() + static_cast<int64_t>(cardSeconds * 1e12);
  auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  auto delivered = [&] { return card_->InterruptsDelivered(); };
  // An access of any thread but this one is the engine's, inside an engine step, which goes
  // on filling the card's buffer until the card says busy: the interrupts delivered by
  // then need no other step.
  servedThrough_ = delivered();
  // A message the step sends moves card time on with its own register reads, holding the
  // interrupt lock but for the moments it lets interrupts in. Those moments only let in a
  // thread already waiting for the lock: an interrupt thread the system has not scheduled
  // yet would be passed by, and the card would run on past its interrupt for as long as
  // the message lasts. So after each access of the message that finds an interrupt not yet
  // served, it goes on only once the interrupt thread waits for the lock, and the message's
  // next let-in serves it, as a pending interrupt is served the moment it is unmasked.
  const std::thread::id runner = std::this_thread::get_id();
  cardkit::SetRegisterObserver(device_, [this, runner, &late](const cardkit::RegisterAccess&) {
    const uint64_t now = card_->InterruptsDelivered();
    if (std::this_thread::get_id() != runner) {
      // May still run once RunCard has returned: it touches the fixture only.
      servedThrough_ = std::max(servedThrough_.load(), now);
      return;
    }
    if (now <= servedThrough_) {
      EndInterruptWait();
      return;
    }
    if (owedSincePs_ < 0) {
      owedSincePs_ = card_->NowPs();
    }
    while (now > servedThrough_ && InterruptLockWaiters() == 0 && !late()) {
      std::this_thread::yield();
    }
  });
  // Once the engine has touched the card after the last interrupt, taking the lock waits
  // out the rest of that engine step.
  auto awaitEngine = [&] {
    if (servedThrough_ < delivered()) {
      while (servedThrough_ < delivered() && !late()) {
        std::this_thread::yield();
      }
      RunUnderInterruptLock([] {});
    }
  };
  bool done = true;
  while (!step()) {
    if (late() || card_->NowPs() > endPs) {
      done = false;
      break;
    }
    // The card never runs ahead of an interrupt the engine has not served yet, however
    // slowly the interrupt thread is scheduled: neither one the step's message left behind
    // nor one the slice raises.
    EndInterruptWait();
    awaitEngine();
    card_->AdvanceSeconds(kSliceSeconds);
    awaitEngine();
  }
  cardkit::SetRegisterObserver(device_, nullptr);
  return done;
}

void EngineFixture::EndInterruptWait() {
  if (owedSincePs_ >= 0) {
    longestInterruptWaitPs_ = std::max(longestInterruptWaitPs_, card_->NowPs() - owedSincePs_);
    owedSincePs_ = -1;
  }
}

void EngineFixture::StepByHand() {
  Send(kKpSimulateInterrupt);
  for (int slice = 0; slice < 1000 && card_->State().fifoFill != 0; ++slice) {
    card_->AdvanceSeconds(0.002);
  }
}

bool EngineFixture::StepUntil(const std::function<bool()>& done, int steps) {
  for (int i = 0; i < steps; ++i) {
    if (done()) {
      return true;
    }
    StepByHand();
  }
  return done();
}

void EngineFixture::DrainCard() {
  for (int slice = 0; slice < 10000 && card_->State().fifoFill != 0; ++slice) {
    card_->AdvanceSeconds(0.01);
  }
  ASSERT_EQ(card_->State().fifoFill, 0u);
}

int32_t EngineFixture::Position(int axis) { return LockedLoad(block_, shm::AxisPosition, axis); }
int32_t EngineFixture::RunFlag() { return Load(block_, shm::QueueRunFlag); }
int32_t EngineFixture::RunState() { return Load(block_, shm::RunState); }
uint16_t EngineFixture::Divisor() { return Load(block_, shm::TimerDivisor); }
// A move's period is the nearest to its speed (or, at its ceiling and outside moves, the
// next longer one): at the rates the tests run, below several hundred per second, a speed
// has a period of its own and is the one nearest clock / period either way.
int32_t EngineFixture::SpeedOfDivisor() {
  return Divisor() == 0 ? 0 : (2 * kTickClock + Divisor()) / (2 * Divisor());
}
int64_t EngineFixture::CardPosition(int axis) { return card_->State().lines[axis].position; }

void EngineFixture::ExpectCardMatchesEngine() {
  for (int i = 0; i < kAxes; ++i) {
    EXPECT_EQ(CardPosition(i), Position(i)) << "axis " << i;
  }
}

std::vector<double> EngineFixture::StepSpeeds(int line) {
  std::vector<double> speeds;
  for (const auto& tick : card_->TickLog()) {
    if ((tick.stepBits >> line & 1) != 0) {
      speeds.push_back(double(kTickClock) / tick.periodCounts);
    }
  }
  return speeds;
}

}  // namespace drivertest
