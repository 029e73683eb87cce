// The card's side of the command-byte protocol: run line, strobes and latches, the status
// handshake of the acknowledged commands, reset and boot.
#include <algorithm>

#include "platform/cardsim/card_logic.h"

namespace cardsim {
namespace {

// Turns writes of the output register into card commands and answers status reads. WriteOutput
// logs the word, feeds the DAC and the A/D, and looks at the run line before any strobe; a strobe
// rising from 0 hands its lane byte to Strobe, which latches value and extra bytes until a code
// byte goes to Decode. Decode acts at once on 0xE1, 0xFD and 0xFE, queues the codes IsQueuedCode
// admits, and logs the outcome. Halt and information reads start a handshake that ReadStatusBits
// steps along, so reading status changes state.
constexpr uint8_t kStartStopInterrupts = 0xE1;
constexpr uint8_t kReadInfoBit = 0xFD;
constexpr uint8_t kHalt = 0xFE;

// 0x40 and 0x80 are left out: they would be period changes of zero counts, and Decode logs them as
// unknown. 0xE1, 0xFD and 0xFE never get this far because Decode handles them first.
bool IsQueuedCode(uint8_t code) {
  return code < 0x40 || (code > 0x40 && code < 0x80) || (code > 0x80 && code < 0xC0) ||
         code == 0xC0 || code == 0xC8 || (code >= 0xE2 && code <= 0xEA);
}

}  // namespace

CardLogic::CardLogic(const SimCardConfig& config) : identity_(config.identity) {
  SetFaults(config.faults);
}

void CardLogic::SetFaults(unsigned faults) {
  faults_ = faults;
  // A stall is pushed into the timer with the clock count of this moment, while the busy,
  // acknowledge and identify faults are read from faults_ at each use.
  timer_.SetStalled(0, (faults & kFaultCounter0Stopped) != 0, Clocks());
  timer_.SetStalled(1, (faults & kFaultCounter1Stalled) != 0, Clocks());
}

void CardLogic::WriteOutput(uint32_t value) {
  // The previous word is needed after output_ is overwritten: the DAC, the A/D and the strobe test
  // all compare old with new.
  const uint32_t old = output_;
  output_ = value;
  outputs_.Add({nowPs_, value});
  DacWord word{};
  if (dac_.OnOutput(old, value, nowPs_, word)) {
    dacWords_.Add(word);
  }
  adc_.OnOutput(old, value, nowPs_);
  if ((value & kRunLine) == 0) {
    // Only the first low write enters reset, so resets_ counts falls of the run line, not writes
    // made while it is low.
    if (!inReset_) {
      EnterReset();
    }
    return;
  }
  // The write that raises the run line only starts the boot; a strobe in the same word is not
  // acted on.
  if (inReset_) {
    inReset_ = false;
    booting_ = true;
    bootEndPs_ = nowPs_ + kBootPs;
    return;
  }
  const int oldStrobe = static_cast<int>((old & kStrobeMask) >> kStrobeShift);
  const int strobe = static_cast<int>((value & kStrobeMask) >> kStrobeShift);
  // The strobe field has to return to 0 between bytes: going straight from 1 to 3 passes nothing
  // on.
  if (oldStrobe == 0 && strobe != 0) {
    Strobe(strobe, static_cast<uint8_t>(value >> kLaneShift));
  }
}

// The run line is low: the card forgets everything but its reset counter and the outside
// world (step positions, logs); the bus bridge's interrupt-control registers stay.
void CardLogic::EnterReset() {
  inReset_ = true;
  booting_ = false;
  ++resets_;
  fifo_.clear();
  valueLatch_.reset();
  extraLatch_.reset();
  ackPhase_ = 0;
  started_ = false;
  held_ = false;
  ticksSinceInterrupt_ = 0;
  tickActive_ = false;
  period_ = kDefaultPeriod;
  dirLines_ = 0;
  stepSetting_ = 0;
  pulseWidth_ = 0;
  parameter232_ = 0;
  laserMode_ = 0;
  laserWidth_ = 0;
  fifoSize_ = kDefaultFifoSize;
  busyRequested_ = 0;
  stepsPerInterrupt_ = kDefaultStepsPerInterrupt;
  RecomputeBusyThreshold();
  lost_.fill(0);
}

void CardLogic::Strobe(int strobe, uint8_t lane) {
  // During boot, value and extra bytes are dropped, and a code is logged as not ready without
  // them.
  if (booting_) {
    if (strobe == 3) {
      commands_.Add({nowPs_, lane, 0, 0, false, false, CommandFate::kNotReady});
    }
  } else if (strobe == 1) {
    valueLatch_ = lane;
    return;
  } else if (strobe == 2) {
    extraLatch_ = lane;
    return;
  } else {
    Decode(lane);
  }
  // Every code strobe clears both latches, so a code sent alone never inherits the value
  // of the command before it (225 alone must stop interrupts, not start them).
  valueLatch_.reset();
  extraLatch_.reset();
}

void CardLogic::Decode(uint8_t code) {
  const Command c{code, valueLatch_.value_or(0), extraLatch_.value_or(0)};
  DecodedCommand logged{nowPs_, code, c.value, c.extra, valueLatch_.has_value(),
                        extraLatch_.has_value(), CommandFate::kImmediate};
  if (code == kStartStopInterrupts) {
    // A missing value reads as 0 in c.value, so the latch itself is tested too; any value but 1
    // stops interrupts.
    const bool start = valueLatch_.has_value() && c.value == 1;
    // A repeated start keeps the tick count, so it does not delay the next interrupt.
    if (start && !started_) {
      ticksSinceInterrupt_ = 0;
    }
    started_ = start;
    // Stopping discards an interrupt held while masked; otherwise a later start and unmask would
    // deliver it.
    held_ = held_ && start;
  } else if (code == kReadInfoBit) {
    // The bit address has value as its low byte and extra as its high byte: 0x90 and 0x01 give
    // 400, which is bit 0 of byte 50. The memory is rebuilt for each bit asked for.
    const bool answer = (faults_ & kFaultNeverIdentify) == 0 &&
                        InfoBit(Info(), c.value | static_cast<uint32_t>(c.extra) << 8);
    StartHandshake(answer);
  } else if (code == kHalt) {
    Halt();
    StartHandshake(false);
  } else if (!IsQueuedCode(code)) {
    logged.fate = CommandFate::kUnknown;
  } else {
    logged.fate = Queue(c) ? CommandFate::kQueued : CommandFate::kFifoFull;
  }
  commands_.Add(logged);
}

bool CardLogic::Busy() const {
  return inReset_ || booting_ || ackPhase_ != 0 || (faults_ & kFaultStayBusy) != 0 ||
         fifo_.size() >= busyThreshold_;
}

// Under the never-acknowledge fault the phase is left alone, so the command still takes effect but
// no acknowledge appears. Otherwise a new handshake restarts at phase 1, even if one was under
// way.
void CardLogic::StartHandshake(bool answer) {
  if ((faults_ & kFaultNeverAcknowledge) != 0) {
    return;
  }
  ackPhase_ = 1;
  ackReads_ = 0;
  ackAnswer_ = answer;
}

// Phase 1: busy and acknowledge; phase 2: busy and the answer; then busy drops. The
// plug-in keeps the last word that still had busy set, so phase 2 carries the answer.
uint32_t CardLogic::ReadStatusBits() {
  uint32_t bits = 0;
  if (ackPhase_ == 1) {
    bits = kStatusAck;
  } else if (ackPhase_ == 2) {
    bits = ackAnswer_ ? kStatusAck : 0;
  }
  // Busy is sampled before the phase moves on. With two reads per phase, reads 1 and 2 give busy
  // and acknowledge, 3 and 4 busy and the answer, and read 5 is the first that can show busy
  // clear.
  if (Busy()) {
    bits |= kStatusBusy;
  }
  if (ackPhase_ != 0 && ++ackReads_ >= kAckPhaseReads) {
    ackPhase_ = ackPhase_ == 1 ? 2 : 0;
    ackReads_ = 0;
  }
  return bits;
}

InfoMemory CardLogic::Info() const {
  InfoFields fields;
  fields.identity = identity_;
  fields.bufferEmpty = fifo_.empty();
  fields.resetCount = resets_;
  fields.fifoSize = static_cast<uint16_t>(fifoSize_);
  fields.busyThreshold = static_cast<uint16_t>(busyThreshold_);
  fields.stepsPerInterrupt = static_cast<uint16_t>(stepsPerInterrupt_);
  for (int line = 0; line < kStepLines; ++line) {
    // The 16-bit field sticks at 65535 instead of wrapping; FillState reports the full count.
    fields.lostSteps[line] = static_cast<uint16_t>(std::min<uint32_t>(lost_[line], 0xFFFF));
  }
  return BuildInfoMemory(fields);
}

void CardLogic::FillState(SimCardState& s) {
  s.timePs = nowPs_;
  s.inReset = inReset_;
  s.booting = booting_;
  s.busy = Busy();
  s.period = period_;
  s.directionLines = dirLines_;
  s.stepLineSetting = stepSetting_;
  s.pulseWidth = pulseWidth_;
  s.parameter232 = parameter232_;
  s.laserMode = laserMode_;
  s.laserWidth = laserWidth_;
  s.fifoFill = static_cast<unsigned>(fifo_.size());
  s.fifoSize = fifoSize_;
  s.busyThreshold = busyThreshold_;
  s.stepsPerInterrupt = stepsPerInterrupt_;
  s.outputRegister = output_;
  s.intCtlA = intCtlA_;
  s.intCtlB = intCtlB_;
  s.interruptsStarted = started_;
  s.interruptHeld = held_;
  s.interruptsRaised = raised_;
  s.interruptsDelivered = delivered_;
  s.resets = resets_;
  s.halts = halts_;
  s.fifoOverflows = overflows_;
  for (int line = 0; line < kStepLines; ++line) {
    s.lines[line] = {pulses_[line], positions_[line], lost_[line]};
  }
  for (int i = 0; i < 3; ++i) {
    s.counters[i] = timer_.View(i, Clocks());
  }
}

}  // namespace cardsim
