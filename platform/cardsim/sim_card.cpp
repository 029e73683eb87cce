// SimCard's calls besides register access: clock, interrupt waits, inputs, observation.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/cardsim/sim_card_impl.h"

namespace cardsim {

// Calls take the mutex in Impl and hand over to the card logic, the DIO boards or Impl's own
// fields. Card time moves here through AdvanceLocked, whose delivered interrupts add up in the
// logic until WaitForInterrupt takes them. Logs and state are returned as copies made under the
// lock, and PulseTimes and LaserLog filter such a copy after the lock is released. The mutex is
// not recursive, so a public call that locks must not be made while it is held.
SimCard::SimCard(SimCardConfig config) : impl_(std::make_unique<Impl>(config)) {}

// The clock thread works on Impl, so it has to end before impl_ is destroyed.
SimCard::~SimCard() { StopClockThread(); }

void SimCard::AdvanceTicks(int64_t tickClockCounts) {
  // The product needs 128 bits: in int64_t it would overflow above 9,223,372 counts, about 8.4 s.
  // The division truncates, so 1 count gives 914,090 ps.
  const int64_t ps =
      static_cast<int64_t>(static_cast<__int128>(tickClockCounts) * kPsPerSecond / kTickClockHz);
  std::lock_guard lock(impl_->mutex);
  // A negative advance is raised to 0, which keeps card time from running back.
  impl_->AdvanceLocked(impl_->logic.Now() + std::max<int64_t>(ps, 0));
}

void SimCard::AdvanceSeconds(double seconds) {
  // Rounding absorbs the binary error of decimal fractions, so 0.001 s gives exactly 1,000,000,000
  // ps.
  const int64_t ps = static_cast<int64_t>(std::llround(seconds * static_cast<double>(kPsPerSecond)));
  std::lock_guard lock(impl_->mutex);
  impl_->AdvanceLocked(impl_->logic.Now() + std::max<int64_t>(ps, 0));
}

int64_t SimCard::NowPs() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->logic.Now();
}

int SimCard::WaitForInterrupt(std::chrono::nanoseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  // Read under the lock, so only a WakeWaiters call made after this point ends the wait; an
  // earlier one is not remembered.
  const uint64_t generation = impl_->wakeGeneration;
  impl_->interruptCv.wait_for(lock, timeout, [&] {
    return impl_->logic.Pending() > 0 || impl_->wakeGeneration != generation;
  });
  // Runs on timeout and wake-up too, so interrupts pending by then are still returned. The clamp
  // keeps the count within int.
  return static_cast<int>(std::min<uint64_t>(impl_->logic.TakePending(), INT_MAX));
}

uint64_t SimCard::PendingInterrupts() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->logic.Pending();
}

uint64_t SimCard::InterruptsDelivered() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->logic.Delivered();
}

void SimCard::WakeWaiters() {
  std::lock_guard lock(impl_->mutex);
  // The notify alone would not do: a waiter with nothing pending rechecks its predicate and sleeps
  // again unless this number has changed.
  ++impl_->wakeGeneration;
  impl_->interruptCv.notify_all();
}

void SimCard::SetInputLines(uint32_t lines) {
  std::lock_guard lock(impl_->mutex);
  impl_->inputLines = lines;
}

void SimCard::SetInputLine(int bit, bool level) {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined.
  if (bit < 0 || bit > 31) {
    return;
  }
  std::lock_guard lock(impl_->mutex);
  const uint32_t mask = 1u << bit;
  impl_->inputLines = level ? impl_->inputLines | mask : impl_->inputLines & ~mask;
}

void SimCard::SetInputModel(InputModel model) {
  // Shared ownership lets a reader keep the model alive while calling it unlocked, even if it is
  // replaced meanwhile. An empty function is stored as null.
  auto shared = model ? std::make_shared<const InputModel>(std::move(model)) : nullptr;
  std::lock_guard lock(impl_->mutex);
  impl_->inputModel = std::move(shared);
}

void SimCard::SetStepObserver(StepObserver observer) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.SetStepObserver(std::move(observer));
}

void SimCard::SetDirectionInversion(uint8_t mask) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.SetDirectionInversion(mask);
}

void SimCard::FitDioBoard(int space, int chips) {
  std::lock_guard lock(impl_->mutex);
  // Fitting a space again replaces its board, so the earlier latches and input levels are lost.
  impl_->boards.insert_or_assign(space, DioBoard(chips));
}

void SimCard::SetDioInputs(int space, uint32_t offset, uint8_t value) {
  std::lock_guard lock(impl_->mutex);
  if (const auto board = impl_->boards.find(space); board != impl_->boards.end()) {
    board->second.SetInputs(offset, value);
  }
}

uint8_t SimCard::DioLatch(int space, uint32_t offset) const {
  std::lock_guard lock(impl_->mutex);
  const auto board = impl_->boards.find(space);
  // A result of 0 can also mean that no board is fitted in this space.
  return board != impl_->boards.end() ? board->second.Latch(offset) : 0;
}

void SimCard::SetAdVoltage(std::optional<double> volts) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.SetAdVoltage(volts);
}

void SimCard::SetCounter1InputHz(double hz) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.SetCounter1Hz(hz);
}

void SimCard::SetIdentity(std::string text) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.SetIdentity(std::move(text));
}

void SimCard::SetFaults(unsigned faults) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.SetFaults(faults);
}

SimCardState SimCard::State() const {
  std::lock_guard lock(impl_->mutex);
  SimCardState state;
  impl_->logic.FillState(state);
  state.unmappedAccesses = impl_->unmappedAccesses;
  return state;
}

namespace {

template <typename T>
std::vector<T> Copy(const BoundedLog<T>& log) {
  return log.InOrder();
}

}  // namespace

std::vector<DecodedCommand> SimCard::CommandLog() const {
  std::lock_guard lock(impl_->mutex);
  return Copy(impl_->logic.Commands());
}

std::vector<OutputWrite> SimCard::OutputHistory() const {
  std::lock_guard lock(impl_->mutex);
  return Copy(impl_->logic.Outputs());
}

std::vector<ExecutedTick> SimCard::TickLog() const {
  std::lock_guard lock(impl_->mutex);
  return Copy(impl_->logic.Ticks());
}

std::vector<int64_t> SimCard::PulseTimes(int line) const {
  std::vector<int64_t> times;
  if (line < 0 || line >= kStepLines) {
    return times;
  }
  // TickLog takes the lock itself, so holding it here would deadlock.
  for (const ExecutedTick& tick : TickLog()) {
    if (tick.stepBits >> line & 1) {
      times.push_back(tick.startPs);
    }
  }
  return times;
}

std::vector<LaserTick> SimCard::LaserLog() const {
  std::vector<LaserTick> log;
  for (const ExecutedTick& tick : TickLog()) {
    log.push_back({tick.startPs, (tick.stepBits >> kLaserFireLine & 1) != 0, tick.laserWidth,
                   tick.laserMode});
  }
  return log;
}

std::vector<DacWord> SimCard::DacLog() const {
  std::lock_guard lock(impl_->mutex);
  return Copy(impl_->logic.DacWords());
}

void SimCard::SetLogCapacity(std::size_t entries) {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.Commands().SetCapacity(entries);
  impl_->logic.Outputs().SetCapacity(entries);
  impl_->logic.Ticks().SetCapacity(entries);
  impl_->logic.DacWords().SetCapacity(entries);
}

void SimCard::ClearLogs() {
  std::lock_guard lock(impl_->mutex);
  impl_->logic.Commands().Clear();
  impl_->logic.Outputs().Clear();
  impl_->logic.Ticks().Clear();
  impl_->logic.DacWords().Clear();
}

}  // namespace cardsim
