// Step timers, free-running counters, the timer output, the frequency and PWM outputs,
// and the timers' part of the exit.
//
// Control words are 8254 words: bits 7-6 the counter, 5-4 the access (here always low
// byte then high byte), 3-1 the mode. A mode-0 word drives the counter's pin low and a
// mode-4 word drives it high, which is how the pins serve as plain outputs.
#include "driver/timer_messages.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/output_messages.h"
#include "data/shared/shared_fields.h"

uint16_t KpPwmDutySent = 0;
int32_t KpFreqOutputHeld = 0;

namespace {

constexpr uint8_t kCounter0Mode1 = 0x32;
constexpr uint8_t kCounter0Mode2 = 0x34;
constexpr uint8_t kCounter0Square = 0x36;
constexpr uint8_t kCounter0High = 0x38;
constexpr uint8_t kCounter1Low = 0x70;
constexpr uint8_t kCounter1Mode2 = 0x74;
constexpr uint8_t kCounter1Square = 0x76;
constexpr uint8_t kCounter1High = 0x78;
constexpr uint8_t kCounter2Low = 0xB0;
constexpr uint8_t kCounter2Mode2 = 0xB4;
constexpr uint8_t kCounter2Square = 0xB6;
constexpr uint8_t kCounter2High = 0xB8;
constexpr size_t kOutputs = 128;

void Control(uint32_t word) { KpWrite32(Load(g_KpShared, shm::TimerCtl), word); }

template <class CounterField>
void Bytes(CounterField counter, uint32_t low, uint32_t high) {
  const CardRegisterRef ref = Load(g_KpShared, counter);
  KpWrite32(ref, low);
  KpWrite32(ref, high);
}

template <class CounterField>
void Count(CounterField counter, uint16_t value) {
  Bytes(counter, value & 0xFFu, value >> 8);
}

bool Enabled(const auto& field) { return Load(g_KpShared, field) != 0; }

// What the pulse gate of the engine's pulse action uses after a step-timer set-up.
struct PulseGate {
  uint16_t counter;
  int32_t start;
  int32_t low;
  int32_t high;
  int32_t stop;
};

void StorePulseGate(const PulseGate& g) {
  Store(g_KpShared, shm::TimerReloadCounter, g.counter);
  Store(g_KpShared, shm::TimerStartControl, g.start);
  Store(g_KpShared, shm::TimerReloadLow, g.low);
  Store(g_KpShared, shm::TimerReloadHigh, g.high);
  Store(g_KpShared, shm::TimerStopControl, g.stop);
}

// Counter 2's divisor of the frequency output. A divisor of 0 would load 65,536 and keep
// the pin toggling at 61 Hz: the output is held low instead, so it can stand still.
void LoadFrequencyDivisor(bool squareWaveFirst) {
  const uint16_t divisor = Load(g_KpShared, shm::FreqOutputDivisor);
  if (divisor == 0) {
    Control(kCounter2Low);
    KpFreqOutputHeld = 1;
    return;
  }
  if (squareWaveFirst || KpFreqOutputHeld != 0) {
    Control(kCounter2Square);
  }
  Count(shm::Counter2, divisor);
  KpFreqOutputHeld = 0;
}

void KpStopPwmTimer() {
  if (!Enabled(shm::PwmOutputEnabled)) {
    return;
  }
  const uint16_t period = Load(g_KpShared, shm::PwmFullScale);
  Control(kCounter2Mode2);
  Count(shm::Counter2, period);
  Count(shm::Counter0, period);
}

void StopPulseGate() {
  if (Load(g_KpShared, shm::FeedTimerEnabled) != 1) {
    return;
  }
  if (Load(g_KpShared, shm::TimerClockMode) == 1) {
    Store(g_KpShared, shm::TimerSequence, 0);
    Bytes(shm::Counter1, 1, 0);
  }
  Control(static_cast<uint32_t>(Load(g_KpShared, shm::TimerStopControl)));
}

// The timer output's pins end high and its square waves stop.
void KpStopTimerOutput() {
  switch (Load(g_KpShared, shm::TimerOutputMode)) {
    case 1: Control(kCounter2High); break;
    case 2: Control(kCounter1High); break;
    case 3:
      Control(kCounter2High);
      Control(kCounter1High);
      break;
    case 8: Control(kCounter0High); break;
    case 9: Control(kCounter1High); break;
    case 10: Control(kCounter2High); break;
    default: break;
  }
}

}  // namespace

void KpResetTimerMessages() {
  KpPwmDutySent = 0;
  KpFreqOutputHeld = 0;
}

void KpProgramStepTimers() {
  switch (Load(g_KpShared, shm::TimerClockMode)) {
    case 0:
    case 1:
      Control(kCounter0Mode1);
      Control(kCounter1Low);
      Control(kCounter2Mode2);
      Bytes(shm::Counter0, 1, 0);
      Bytes(shm::Counter1, 1, 0);
      Bytes(shm::Counter2, 0x20, 0x4E);
      StorePulseGate({3, kCounter2Mode2, 0x20, 0x4E, kCounter2Low});
      Control(kCounter2Low);
      break;
    case 2:
      Control(kCounter0Mode1);
      Control(kCounter1Mode2);
      Control(kCounter2Mode2);
      Bytes(shm::Counter0, 1, 0);
      Bytes(shm::Counter2, 0x90, 0x01);
      Bytes(shm::Counter1, 0x88, 0x13);
      StorePulseGate({2, kCounter1Mode2, 0x88, 0x13, kCounter1Low});
      Control(kCounter1Low);
      break;
    case 3:
      Control(kCounter0Mode2);
      Control(kCounter2Mode2);
      Bytes(shm::Counter0, 1, 0);
      Bytes(shm::Counter2, 0xA0, 0x00);
      StorePulseGate({3, kCounter0Mode2, 0xA0, 0, kCounter0Mode1});
      Control(kCounter0Mode1);
      break;
    default: break;
  }
}

void KpStartFreeRunTimers() {
  if (!Enabled(shm::FreqCountersEnabled)) {
    return;
  }
  Control(kCounter0Mode2);
  Control(kCounter1Mode2);
  Control(kCounter2Low);
  Bytes(shm::Counter0, 0xFF, 0xFF);
  Bytes(shm::Counter1, 0xFF, 0xFF);
}

void KpStartTimerOutput() {
  const int32_t mode = Load(g_KpShared, shm::TimerOutputMode);
  const uint16_t divisor = Load(g_KpShared, shm::OutputFreqDivisor);
  switch (mode) {
    case 1: Control(kCounter2Low); break;
    case 2: Control(kCounter1Low); break;
    case 3:
      Control(kCounter2Low);
      Control(kCounter1Low);
      break;
    case 4:
    case 5:
    case 6:
    case 7: {
      // An output number from the settings must not read past the output table.
      const int32_t output = Load(g_KpShared, shm::TimerOutputArgA);
      if (output >= 0 && static_cast<size_t>(output) < kOutputs) {
        Store(g_KpShared, shm::TimerOutputArgB,
              Load(g_KpShared, shm::OutputPort, static_cast<size_t>(output)));
      }
      break;
    }
    case 8:
      Control(kCounter0Square);
      Count(shm::Counter0, divisor);
      break;
    case 9:
      Control(kCounter1Square);
      Count(shm::Counter1, divisor);
      break;
    case 10:
      Control(kCounter2Square);
      Count(shm::Counter2, divisor);
      break;
    default: break;
  }
}

void KpStartFrequencyOutput() {
  if (Enabled(shm::FreqOutputEnabled)) {
    LoadFrequencyDivisor(true);
  }
}

void KpUpdateFrequencyOutput() {
  if (Enabled(shm::FreqOutputEnabled)) {
    LoadFrequencyDivisor(false);
  }
}

void KpStartPwmTimer() {
  if (!Enabled(shm::PwmOutputEnabled)) {
    return;
  }
  const uint16_t duty = Load(g_KpShared, shm::PwmValue);
  Control(kCounter0Mode1);
  Control(kCounter2Mode2);
  Count(shm::Counter2, Load(g_KpShared, shm::PwmFullScale));
  if (duty == 0) {
    Control(kCounter2Low);
  } else {
    Count(shm::Counter0, duty);
  }
  KpPwmDutySent = duty;
}

void KpUpdatePwmTimer() {
  if (!Enabled(shm::PwmOutputEnabled)) {
    return;
  }
  const uint16_t duty = Load(g_KpShared, shm::PwmValue);
  if (duty == 0) {
    Control(kCounter2Low);
  } else {
    if (KpPwmDutySent == 0) {
      Control(kCounter2Mode2);
      Count(shm::Counter2, Load(g_KpShared, shm::PwmFullScale));
    }
    Count(shm::Counter0, duty);
  }
  KpPwmDutySent = duty;
}

void KpShutdownTimersAndOutputs() {
  KpStopPwmTimer();
  StopPulseGate();
  KpMergeOutputImage();
  if (Enabled(shm::FreqCountersEnabled)) {
    Control(kCounter2Low);
  }
  if (Enabled(shm::FreqOutputEnabled)) {
    Control(kCounter2High);
  }
  KpStopTimerOutput();
}
