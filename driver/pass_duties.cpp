// Serial D/A word and A/D handshake. The D/A takes the 17 bits clocked while its select
// line is high and latches them when that line falls; the A/D starts converting when
// output bit 0 falls and shows its code on the status register until bit 0 rises.
#include "driver/pass_duties.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/engine_step.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr uint16_t kWordPosted = 1;
constexpr uint16_t kWordSelected = 2;
constexpr int kWordBits = 17;
constexpr uint32_t kConvertLine = 1;

uint32_t Field(const auto& field) { return static_cast<uint32_t>(Load(g_KpShared, field)); }

void ShiftWord() {
  const uint32_t data = Field(shm::DacDataBit);
  const uint32_t clock = Field(shm::DacClockBit);
  const uint32_t end = Field(shm::DacLatchBit);
  const uint32_t value = Field(shm::DacValue);
  uint32_t word = Field(shm::OutputRegister);
  for (int bit = kWordBits - 1; bit >= 0; --bit) {
    word = (value >> bit & 1) != 0 ? word | data : word & ~data;
    KpWriteOutputRegister(word);
    KpWriteOutputRegister(word | clock);
    KpWriteOutputRegister(word & ~clock);
  }
  Store(g_KpShared, shm::OutputRegister, static_cast<int32_t>(Field(shm::OutputRegister) & ~end));
  word &= ~(data | end | clock);
  Store(g_KpShared, shm::DacShiftImage, static_cast<int32_t>(word));
  KpWriteOutputRegister(word);
}

int32_t WithConvertLine(uint32_t word, bool high) {
  return static_cast<int32_t>(high ? word | kConvertLine : word & ~kConvertLine);
}

void SetConvertLine(bool high) {
  Store(g_KpShared, shm::OutputImage, WithConvertLine(Field(shm::OutputImage), high));
  Store(g_KpShared, shm::OutputRegister, WithConvertLine(Field(shm::OutputRegister), high));
}

void AdHandshake() {
  const int32_t state = Load(g_KpShared, shm::AdHandshake);
  if (state == 1) {
    // A line that is low already gives the converter no falling edge to start on: this
    // step raises it, and the next one pulls it low.
    if ((Field(shm::OutputRegister) & kConvertLine) == 0) {
      SetConvertLine(true);
      return;
    }
    SetConvertLine(false);
    Store(g_KpShared, shm::AdHandshake, 2);
  } else if (state == 3) {
    SetConvertLine(true);
    Store(g_KpShared, shm::AdRaw, static_cast<int32_t>(KpStatus));
    Store(g_KpShared, shm::AdHandshake, 4);
  }
}

}  // namespace

void KpPassOutputDuties() {
  if (Load(g_KpShared, shm::DacSendState) == kWordSelected) {
    if (Load(g_KpShared, shm::DacMode) != 0) {
      ShiftWord();
    }
    Store(g_KpShared, shm::DacSendState, uint16_t{0});
  }
  AdHandshake();
  KpEndPulseBurst();
}

// Without a D/A on the card (DacMode 0) a posted word has nowhere to go: it is dropped
// and the step writes its output word as any other.
bool KpSerialWordTakesOutput() {
  if (Load(g_KpShared, shm::DacSendState) != kWordPosted) {
    return false;
  }
  if (Load(g_KpShared, shm::DacMode) == 0) {
    Store(g_KpShared, shm::DacSendState, uint16_t{0});
    return false;
  }
  const uint32_t word = Field(shm::OutputRegister) | Field(shm::DacLatchMask);
  Store(g_KpShared, shm::OutputRegister, static_cast<int32_t>(word));
  KpWriteOutputRegister(word);
  Store(g_KpShared, shm::DacSendState, kWordSelected);
  return true;
}
