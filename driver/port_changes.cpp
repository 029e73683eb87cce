// The outputs of a record, at its first tick, and the single output change the controller
// requests through the shared block, at the next pass.
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/output_ports.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr size_t kOutputs = 128;

uint32_t Image() { return static_cast<uint32_t>(Load(g_KpShared, shm::OutputImage)); }
void SetImage(uint32_t word) { Store(g_KpShared, shm::OutputImage, static_cast<int32_t>(word)); }

// PortWritten keeps the value whichever port it is. Only a board port reaches hardware here; a
// card port changes just OutputImage, and a port below kFirstCardPort is only recorded.
void WritePort(size_t port, uint32_t value) {
  Store(g_KpShared, shm::PortWritten, port, value);
  if (port >= kFirstBoardPort) {
    KpWriteBoardPort(port, value);
  } else if (port >= kFirstCardPort) {
    SetImage(KpPutCardPort(Image(), port, value));
  }
}

// Modes 4 to 6 use the interval timer's output pins as outputs: a mode-0 control word
// drives a pin low, a mode-4 word drives it high.
void SwitchTimerPins(int32_t mode, bool off) {
  // Mode 6 switches both pins, and a mode outside 4 to 6 writes nothing. With `off` set the mode-4
  // word is chosen, so the pin goes high.
  const CardRegisterRef ctl = Load(g_KpShared, shm::TimerCtl);
  if (mode == 4 || mode == 6) KpWrite32(ctl, off ? 0xB8 : 0xB0);
  if (mode == 5 || mode == 6) KpWrite32(ctl, off ? 0x78 : 0x70);
}

void SwitchOneOutput() {
  const int32_t output = Load(g_KpShared, shm::TimerOutputArgA);
  const int32_t port = Load(g_KpShared, shm::TimerOutputArgB);
  // Both numbers come from the shared block and index its arrays, so an output of 128 or a
  // negative port changes nothing.
  if (output < 0 || static_cast<size_t>(output) >= kOutputs || port < 0 ||
      static_cast<size_t>(port) >= kOutputPorts) {
    return;
  }
  const auto p = static_cast<size_t>(port);
  const uint32_t bit = Load(g_KpShared, shm::OutputBit, static_cast<size_t>(output));
  uint32_t logical = Load(g_KpShared, shm::PortLogical, p);
  // ToggleState 0 sets the bit and any other value clears it: with bit 0x02, 0x05 becomes 0x07,
  // and 0x07 becomes 0x05.
  logical = Load(g_KpShared, shm::ToggleState) == 0 ? logical | bit : logical & ~bit;
  Store(g_KpShared, shm::PortLogical, p, logical);
  Store(g_KpShared, shm::PortWritten, p, logical);
  if (p >= kFirstBoardPort && Load(g_KpShared, shm::OutputPortValid, p) != 0) {
    KpWriteBoardPort(p, logical);
    return;
  }
  if (p == 4 || p == 5 || p == 7) {
    SetImage(KpPutCardPort(Image(), p, logical));
  }
  Store(g_KpShared, shm::OutputRegister, static_cast<int32_t>(Image()));
  const uint8_t maskState = Load(g_KpShared, shm::EngineIdle);
  // The register starts as the plain image; bit 0 replaces it with the idle-masked word.
  if ((maskState & 1) != 0) {
    Store(g_KpShared, shm::OutputRegister,
          KpOutputsMasked(Load(g_KpShared, shm::IdleOrMask), Load(g_KpShared, shm::IdleAndMask)));
  }
  // This comes second because it works on the word left above. OR goes before AND, so RunAndMask
  // wins: word 0x01, OR 0x06, AND 0x03 gives 0x03.
  if ((maskState & 2) != 0) {
    const int32_t word = Load(g_KpShared, shm::OutputRegister);
    Store(g_KpShared, shm::OutputRegister,
          (Load(g_KpShared, shm::RunOrMask) | word) & Load(g_KpShared, shm::RunAndMask));
  }
}

}  // namespace

void KpApplyRecordOutputs(void* record) {
  const auto mask = static_cast<uint32_t>(Load(record, rec::OutputMask));
  if (mask == 0) {
    return;
  }
  for (size_t port = 0; port < kOutputPorts; ++port) {
    // The shift binds before the AND: mask 0x12 selects ports 1 and 4.
    if ((mask >> port & 1) != 0) {
      WritePort(port, static_cast<uint32_t>(Load(record, rec::OutputValues, port)));
    }
  }
  Store(g_KpShared, shm::OutputRegister,
        KpOutputsMasked(Load(g_KpShared, shm::IdleOrMask), Load(g_KpShared, shm::IdleAndMask)));
  // This runs every running tick; the cleared mask makes the record's later ticks return at once.
  Store(record, rec::OutputMask, 0);
}

void KpApplyOutputChange() {
  if (Load(g_KpShared, shm::ToggleRequest) == 0) {
    return;
  }
  // Cleared before the mode is looked at, so a request that is out of range or has an unhandled
  // mode is dropped, not retried every pass.
  Store(g_KpShared, shm::ToggleRequest, 0);
  const int32_t mode = Load(g_KpShared, shm::TimerOutputMode);
  if (mode == 7) {
    SwitchOneOutput();
  } else {
    SwitchTimerPins(mode, Load(g_KpShared, shm::ToggleState) != 0);
  }
}
