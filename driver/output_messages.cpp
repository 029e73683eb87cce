// Message 19. The card's output word is rebuilt from the register here because the
// engine writes that word back to the card at the end of every interrupt: a word that
// lacked the run line would hold the card in reset from the first interrupt on.
#include "driver/output_messages.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/output_ports.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr uint32_t kRunLine = 0x04000000;
constexpr uint32_t kCardOutputLines = 0xF400FFFF;
constexpr size_t kOutputs = 128;

uint32_t CardPortByte(uint32_t word, size_t port) {
  return word >> (8 * (port - kFirstCardPort)) & 0xFF;
}

void ReadPortsBack(uint32_t cardWord) {
  for (size_t port = kFirstCardPort; port < kOutputPorts; ++port) {
    const uint32_t physical =
        port < kFirstBoardPort ? CardPortByte(cardWord, port) : KpReadBoardPort(port);
    Store(g_KpShared, shm::PortPending, port, physical);
    Store(g_KpShared, shm::PortLogical, port, physical ^ Load(g_KpShared, shm::PortInvertMask, port));
  }
}

}  // namespace

// A state of 1 turns the output on (its physical bit follows its active level), 0 off;
// any other value leaves it as it is.
void KpApplyOutputStates(const int32_t* states) {
  for (size_t i = 0; i < kOutputs; ++i) {
    const uint32_t bit = Load(g_KpShared, shm::OutputBit, i);
    const int32_t state = states[i];
    const int32_t port = Load(g_KpShared, shm::OutputPort, i);
    if (bit == 0 || (state != 0 && state != 1) || port < 0 || static_cast<size_t>(port) >= kOutputPorts) {
      continue;
    }
    const auto p = static_cast<size_t>(port);
    const bool physicalHigh = (state == 1) == (Load(g_KpShared, shm::OutputActiveLow, i) == 0);
    const uint32_t logical = Load(g_KpShared, shm::PortLogical, p);
    const uint32_t pending = Load(g_KpShared, shm::PortPending, p);
    Store(g_KpShared, shm::PortLogical, p, state == 1 ? logical | bit : logical & ~bit);
    Store(g_KpShared, shm::PortPending, p, physicalHigh ? pending | bit : pending & ~bit);
  }
}

uint32_t KpWritePendingPorts(uint32_t cardWord, size_t firstPort) {
  for (size_t port = firstPort; port < kOutputPorts; ++port) {
    const uint32_t value = Load(g_KpShared, shm::PortPending, port);
    Store(g_KpShared, shm::PortWritten, port, value);
    if (port >= kFirstBoardPort) {
      KpWriteBoardPort(port, value);
    } else if (port >= kFirstCardPort) {
      cardWord = KpPutCardPort(cardWord, port, value);
    }
  }
  return cardWord;
}

void KpRefreshOutputs() {
  const uint32_t readBack = (KpReadOutputRegister() & kCardOutputLines) | kRunLine;
  ReadPortsBack(readBack);
  int32_t states[kOutputs];
  for (size_t i = 0; i < kOutputs; ++i) states[i] = Load(g_KpShared, shm::StartupState, i);
  KpApplyOutputStates(states);
  const uint32_t cardWord = KpWritePendingPorts(readBack, kFirstCardPort);
  Store(g_KpShared, shm::OutputImage, static_cast<int32_t>(cardWord));
  Store(g_KpShared, shm::EngineIdle, uint8_t{0});
  Store(g_KpShared, shm::OutputRegister, static_cast<int32_t>(cardWord));
}

void KpMergeOutputImage() {
  for (size_t port = 0; port < kOutputPorts; ++port) {
    Store(g_KpShared, shm::PortPending, port, Load(g_KpShared, shm::PortWritten, port));
  }
  int32_t states[kOutputs];
  for (size_t i = 0; i < kOutputs; ++i) states[i] = Load(g_KpShared, shm::ExitState, i);
  KpApplyOutputStates(states);
  const uint32_t cardWord =
      KpWritePendingPorts(static_cast<uint32_t>(Load(g_KpShared, shm::OutputImage)), 0);
  Store(g_KpShared, shm::OutputImage, static_cast<int32_t>(cardWord));
  Store(g_KpShared, shm::EngineIdle, uint8_t{0});
  Store(g_KpShared, shm::OutputRegister, static_cast<int32_t>(cardWord));
  KpWriteOutputRegister(cardWord);
}
