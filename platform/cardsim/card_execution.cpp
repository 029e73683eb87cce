// The card's command FIFO run on the card clock: ticks and step pulses, period
// arithmetic, the commands that change card settings, and the halt.
#include <algorithm>

#include "platform/cardsim/card_logic.h"

namespace cardsim {
namespace {

constexpr uint8_t kFirstNonTick = 0x40;

uint16_t Word(uint8_t low, uint8_t high) { return static_cast<uint16_t>(low | high << 8); }

}  // namespace

int64_t CardLogic::CountsToPs(int64_t counts) const {
  return epochPs_ + static_cast<int64_t>(static_cast<__int128>(counts) * kPsPerSecond / kTickClockHz);
}

// The largest count whose boundary lies at or before timePs.
int64_t CardLogic::LastBoundaryAtOrBefore(int64_t timePs) const {
  const __int128 sinceEpoch = timePs - epochPs_;
  return static_cast<int64_t>(((sinceEpoch + 1) * kTickClockHz - 1) / kPsPerSecond);
}

void CardLogic::AdvanceTo(int64_t targetPs) {
  if (targetPs < nowPs_) {
    return;
  }
  if (booting_ && (faults_ & kFaultNoBoot) == 0 && bootEndPs_ <= targetPs) {
    booting_ = false;
    epochPs_ = bootEndPs_;
    cursorCounts_ = 0;
    tickActive_ = false;
  }
  if (!inReset_ && !booting_) {
    for (;;) {
      if (!tickActive_) {
        BeginTick(targetPs);
      }
      if (CountsToPs(tickEndCounts_) > targetPs) {
        break;
      }
      cursorCounts_ = tickEndCounts_;
      tickActive_ = false;
      CountTicks(1);
    }
  }
  nowPs_ = targetPs;
}

// At a tick boundary the card applies the settings at the head of the FIFO, then takes
// one tick from it, or idles for a tick of the current period when it holds none.
void CardLogic::BeginTick(int64_t targetPs) {
  while (!fifo_.empty() && fifo_.front().code >= kFirstNonTick) {
    Apply(fifo_.front());
    fifo_.pop_front();
  }
  if (fifo_.empty()) {
    RunIdle(targetPs);
    return;
  }
  const uint8_t stepBits = fifo_.front().code;
  fifo_.pop_front();
  for (int line = 0; line < kStepLines; ++line) {
    if ((stepBits >> line & 1) == 0) {
      continue;
    }
    ++pulses_[line];
    positions_[line] += ((dirLines_ ^ dirInversion_) >> line & 1) ? -1 : 1;
  }
  if (stepBits != 0 && stepObserver_) {
    stepObserver_(stepBits, positions_);
  }
  ticks_.Add({CountsToPs(cursorCounts_), EffectivePeriod(), stepBits, dirLines_, laserWidth_,
              laserMode_});
  tickEndCounts_ = cursorCounts_ + EffectivePeriod();
  tickActive_ = true;
}

// Whole idle ticks up to targetPs pass in one step (they only count toward interrupts);
// the idle tick under way at targetPs is left active.
void CardLogic::RunIdle(int64_t targetPs) {
  const int64_t period = EffectivePeriod();
  const int64_t whole = (LastBoundaryAtOrBefore(targetPs) - cursorCounts_) / period;
  if (whole > 0) {
    cursorCounts_ += whole * period;
    CountTicks(whole);
  }
  tickEndCounts_ = cursorCounts_ + period;
  tickActive_ = true;
}

bool CardLogic::Queue(const Command& c) {
  if (fifo_.size() >= fifoSize_) {
    ++overflows_;
    if (c.code < kFirstNonTick) {
      LoseSteps(c.code);
    }
    return false;
  }
  fifo_.push_back(c);
  return true;
}

void CardLogic::Apply(const Command& c) {
  switch (c.code) {
    case 0xC0: period_ = Word(c.value, c.extra); break;
    case 0xC8: period_ = c.value; break;
    case 0xE2: dirLines_ = c.value & 0x3F; break;
    case 0xE3: stepSetting_ = c.value & 0x3F; break;
    case 0xE4: pulseWidth_ = c.value; break;
    case 0xE5:
      // Zero ticks per interrupt would mean no interrupts at all: the card keeps the old
      // rate.
      if (c.value != 0) {
        stepsPerInterrupt_ = c.value;
      }
      break;
    case 0xE6:
      fifoSize_ = Word(c.value, c.extra) == 0 ? kDefaultFifoSize : Word(c.value, c.extra);
      RecomputeBusyThreshold();
      break;
    case 0xE7:
      busyRequested_ = Word(c.value, c.extra);
      RecomputeBusyThreshold();
      break;
    case 0xE8: parameter232_ = c.value; break;
    case 0xE9: laserMode_ = c.value; break;
    case 0xEA: laserWidth_ = Word(c.value, c.extra); break;
    default:
      if (c.code > 0x40 && c.code < 0x80) {
        period_ = static_cast<uint16_t>(period_ + (c.code - 0x40));
      } else if (c.code > 0x80 && c.code < 0xC0) {
        period_ = static_cast<uint16_t>(period_ - (c.code - 0x80));
      }
      break;
  }
}

// 0 asks for half the FIFO. The threshold always leaves room for one whole batch, so a
// batch sent while busy was clear never overflows the FIFO.
void CardLogic::RecomputeBusyThreshold() {
  const unsigned wanted = busyRequested_ == 0 ? fifoSize_ / 2 : busyRequested_;
  const unsigned limit = fifoSize_ > kBatchRoom ? fifoSize_ - kBatchRoom : 1;
  busyThreshold_ = std::clamp(wanted, 1u, limit);
}

// The buffered ticks are dropped and their steps counted as lost. The settings queued
// among them still take effect, so the card's direction lines and parameters stay what
// the plug-in believes it sent.
void CardLogic::Halt() {
  for (const Command& c : fifo_) {
    if (c.code < kFirstNonTick) {
      LoseSteps(c.code);
    } else {
      Apply(c);
    }
  }
  fifo_.clear();
  ++halts_;
}

void CardLogic::LoseSteps(uint8_t stepBits) {
  for (int line = 0; line < kStepLines; ++line) {
    if (stepBits >> line & 1) {
      ++lost_[line];
    }
  }
}

}  // namespace cardsim
