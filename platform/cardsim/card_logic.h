// The simulated card's logic without its lock: command protocol, FIFO execution on the
// card clock, interrupts, reset and boot. SimCard owns one and serialises every call.
//
// Card time is kept in picoseconds. Ticks are scheduled in TickClock counts from the end
// of the last boot (the epoch), so tick boundaries do not drift however long the card
// runs: a boundary at n counts lies at epoch + n * 10^12 / TickClock ps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>
#include <optional>
#include <string>

#include "platform/cardsim/ad_converter.h"
#include "platform/cardsim/info_memory.h"
#include "platform/cardsim/serial_dac.h"
#include "platform/cardsim/sim_card.h"
#include "platform/cardsim/timer8254.h"

namespace cardsim {

inline constexpr int64_t kReadQuantumPs = 250'000;
inline constexpr int64_t kBootPs = 1'000'000'000;  // 1 ms busy after the run line rises
inline constexpr int kAckPhaseReads = 2;            // status reads per handshake phase
inline constexpr uint16_t kDefaultPeriod = kTickClockHz / 1000;
inline constexpr unsigned kDefaultFifoSize = 512;
inline constexpr unsigned kDefaultStepsPerInterrupt = 30;
// Room the busy threshold leaves in the FIFO: the plug-in sends a whole batch (one
// tick's commands, at most 11, plus a laser-mode command) whenever busy is clear.
inline constexpr unsigned kBatchRoom = 16;

// The newest `capacity` entries of a log. The buffer is written round once full, so a
// long run overwrites its oldest entry in place instead of allocating and freeing as it
// goes: every register write of the plug-in adds to a log.
template <typename T>
class BoundedLog {
 public:
  void Add(const T& entry) {
    if (entries_.size() < capacity_) {
      entries_.push_back(entry);
    } else if (capacity_ != 0) {
      entries_[oldest_] = entry;
      oldest_ = oldest_ + 1 == capacity_ ? 0 : oldest_ + 1;
    }
  }
  void SetCapacity(std::size_t capacity) {
    std::vector<T> kept = InOrder();
    if (kept.size() > capacity) {
      kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(capacity));
    }
    entries_ = std::move(kept);
    oldest_ = 0;
    capacity_ = capacity;
  }
  void Clear() {
    entries_.clear();
    oldest_ = 0;
  }
  // Oldest first.
  std::vector<T> InOrder() const {
    std::vector<T> out;
    out.reserve(entries_.size());
    const auto oldest = entries_.begin() + static_cast<std::ptrdiff_t>(oldest_);
    out.insert(out.end(), oldest, entries_.end());
    out.insert(out.end(), entries_.begin(), oldest);
    return out;
  }

 private:
  std::vector<T> entries_;
  std::size_t oldest_ = 0;  // index of the oldest entry once the buffer is full
  std::size_t capacity_ = 65536;
};

class CardLogic {
 public:
  explicit CardLogic(const SimCardConfig& config);

  // Moves card time forward to `timePs` (never back), running boot, ticks and interrupts.
  void AdvanceTo(int64_t timePs);
  int64_t Now() const { return nowPs_; }

  void WriteOutput(uint32_t value);
  uint32_t Output() const { return output_; }
  // Busy and acknowledge bits for one status read; each read moves the handshake on.
  uint32_t ReadStatusBits();
  void WriteIntCtlA(uint32_t value);
  void WriteIntCtlB(uint32_t value);
  uint32_t IntCtlA() const { return intCtlA_; }
  uint32_t IntCtlB() const { return intCtlB_; }
  Timer8254& Timer() { return timer_; }
  // Clocks at each counter's input up to now: 4 MHz, or for counter 1 the outside input
  // while interrupt-control B routes it there.
  TimerClocks Clocks();
  void SetCounter1Hz(double hz);

  std::optional<uint32_t> AdReading() const { return adc_.Reading(nowPs_); }
  void SetAdVoltage(std::optional<double> volts) { adc_.SetVoltage(volts); }

  uint64_t Delivered() const { return delivered_; }
  uint64_t TakePending();
  uint64_t Pending() const { return pending_; }

  const StepPositions& Positions() const { return positions_; }
  void SetStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }
  void SetDirectionInversion(uint8_t mask) { dirInversion_ = mask; }
  void SetIdentity(std::string text) { identity_ = std::move(text); }
  void SetFaults(unsigned faults);
  unsigned Faults() const { return faults_; }

  void FillState(SimCardState& state);
  BoundedLog<DecodedCommand>& Commands() { return commands_; }
  BoundedLog<OutputWrite>& Outputs() { return outputs_; }
  BoundedLog<ExecutedTick>& Ticks() { return ticks_; }
  BoundedLog<DacWord>& DacWords() { return dacWords_; }

 private:
  struct Command {
    uint8_t code;
    uint8_t value;
    uint8_t extra;
  };

  // card_protocol.cpp
  void EnterReset();
  void Strobe(int strobe, uint8_t lane);
  void Decode(uint8_t code);
  bool Busy() const;
  void StartHandshake(bool answer);
  InfoMemory Info() const;

  // card_execution.cpp
  bool Queue(const Command& c);
  void Apply(const Command& c);
  void Halt();
  void LoseSteps(uint8_t stepBits);
  void BeginTick(int64_t targetPs);
  void RunIdle(int64_t targetPs);
  int64_t CountsToPs(int64_t counts) const;
  int64_t LastBoundaryAtOrBefore(int64_t timePs) const;
  uint32_t EffectivePeriod() const { return period_ == 0 ? 0x10000 : period_; }
  void RecomputeBusyThreshold();

  // timer_clocks.cpp
  void SyncCounter1Input();

  // card_interrupts.cpp
  bool Deliverable() const;
  void CountTicks(int64_t ticks);
  void Raise(uint64_t count);
  void ReleaseHeld();

  std::string identity_;
  unsigned faults_ = 0;
  int64_t nowPs_ = 0;

  uint32_t output_ = 0;
  uint32_t intCtlA_ = 0;
  uint32_t intCtlB_ = 0;
  std::optional<uint8_t> valueLatch_;
  std::optional<uint8_t> extraLatch_;

  bool inReset_ = true;
  bool booting_ = false;
  int64_t bootEndPs_ = 0;

  int ackPhase_ = 0;
  int ackReads_ = 0;
  bool ackAnswer_ = false;

  std::deque<Command> fifo_;
  unsigned fifoSize_ = kDefaultFifoSize;
  unsigned busyRequested_ = 0;
  unsigned busyThreshold_ = kDefaultFifoSize / 2;
  unsigned stepsPerInterrupt_ = kDefaultStepsPerInterrupt;
  uint16_t period_ = kDefaultPeriod;
  uint8_t dirLines_ = 0;
  uint8_t stepSetting_ = 0;
  uint8_t pulseWidth_ = 0;
  uint8_t parameter232_ = 0;
  uint8_t laserMode_ = 0;
  uint16_t laserWidth_ = 0;

  int64_t epochPs_ = 0;
  int64_t cursorCounts_ = 0;  // start of the tick under way, or of the next one
  bool tickActive_ = false;
  int64_t tickEndCounts_ = 0;

  bool started_ = false;
  bool held_ = false;
  int64_t ticksSinceInterrupt_ = 0;
  uint64_t raised_ = 0;
  uint64_t delivered_ = 0;
  uint64_t pending_ = 0;

  uint32_t resets_ = 0;
  uint32_t halts_ = 0;
  uint32_t overflows_ = 0;
  uint8_t dirInversion_ = 0;
  StepPositions positions_{};
  StepObserver stepObserver_;
  std::array<int64_t, kStepLines> pulses_{};
  std::array<uint32_t, kStepLines> lost_{};

  Timer8254 timer_;
  int64_t counter1Clocks_ = 0;
  __int128 counter1Remainder_ = 0;  // ps x Hz short of the next clock
  int64_t counter1MarkPs_ = 0;
  double counter1Hz_ = 0;
  SerialDac dac_;
  AdConverter adc_;
  BoundedLog<DacWord> dacWords_;
  BoundedLog<DecodedCommand> commands_;
  BoundedLog<OutputWrite> outputs_;
  BoundedLog<ExecutedTick> ticks_;
};

}  // namespace cardsim
