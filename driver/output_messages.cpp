// Message 19. The card's output word is rebuilt from the register here because the
// engine writes that word back to the card at the end of every interrupt: a word that
// lacked the run line would hold the card in reset from the first interrupt on.
#include "driver/output_messages.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "motion/shared/shared_fields.h"

namespace {

constexpr uint32_t kRunLine = 0x04000000;
constexpr uint32_t kCardOutputLines = 0xF400FFFF;
constexpr size_t kFirstCardPort = 4;
constexpr size_t kFirstBoardPort = 8;
constexpr size_t kPorts = 16;
constexpr size_t kOutputs = 128;

CardRegisterRef PortRegister(size_t port) {
  return {Load(g_KpShared, shm::OutputPortSpace, port), Load(g_KpShared, shm::OutputPortOffset, port)};
}

uint32_t CardPortByte(uint32_t word, size_t port) {
  return word >> (8 * (port - kFirstCardPort)) & 0xFF;
}

void ReadPortsBack(uint32_t cardWord) {
  for (size_t port = kFirstCardPort; port < kPorts; ++port) {
    const uint32_t physical = port < kFirstBoardPort ? CardPortByte(cardWord, port)
                                                      : KpRead32(PortRegister(port)) & 0xFF;
    Store(g_KpShared, shm::PortPending, port, physical);
    Store(g_KpShared, shm::PortLogical, port, physical ^ Load(g_KpShared, shm::PortInvertMask, port));
  }
}

// A state of 1 turns the output on (its physical bit follows its active level), 0 off;
// any other value leaves it as read back.
void ApplyStartupStates() {
  for (size_t i = 0; i < kOutputs; ++i) {
    const uint32_t bit = Load(g_KpShared, shm::OutputBit, i);
    const int32_t state = Load(g_KpShared, shm::StartupState, i);
    const int32_t port = Load(g_KpShared, shm::OutputPort, i);
    if (bit == 0 || (state != 0 && state != 1) || port < 0 || static_cast<size_t>(port) >= kPorts) {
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

// Port 6 is the card's command byte lane and port 7's bits 0, 1 and 3 its strobe and
// select lines, so none of them is taken from the image; bit 2 of port 7 is the run line
// and stays on.
uint32_t WritePorts(uint32_t cardWord) {
  for (size_t port = kFirstCardPort; port < kPorts; ++port) {
    const uint32_t value = Load(g_KpShared, shm::PortPending, port);
    Store(g_KpShared, shm::PortWritten, port, value);
    if (port >= kFirstBoardPort) {
      if (Load(g_KpShared, shm::OutputPortValid, port) != 0) {
        KpWrite8(PortRegister(port), static_cast<uint8_t>(value));
      }
      continue;
    }
    uint32_t byte = value & 0xFF;
    if (port == 6) byte = 0;
    if (port == 7) byte = (byte & 0xF4) | 0x04;
    const unsigned shift = 8 * static_cast<unsigned>(port - kFirstCardPort);
    cardWord = (cardWord & ~(0xFFu << shift)) | byte << shift;
  }
  return cardWord;
}

}  // namespace

void KpRefreshOutputs() {
  const uint32_t readBack = (KpReadOutputRegister() & kCardOutputLines) | kRunLine;
  ReadPortsBack(readBack);
  ApplyStartupStates();
  const uint32_t cardWord = WritePorts(readBack);
  Store(g_KpShared, shm::OutputImage, static_cast<int32_t>(cardWord));
  Store(g_KpShared, shm::EngineIdle, uint8_t{0});
  Store(g_KpShared, shm::OutputRegister, static_cast<int32_t>(cardWord));
}
