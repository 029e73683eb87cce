// Card-word bytes and board ports of the output ports.
#include "driver/output_ports.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "data/shared/shared_fields.h"

namespace {

CardRegisterRef PortRegister(size_t port) {
  return {Load(g_KpShared, shm::OutputPortSpace, port), Load(g_KpShared, shm::OutputPortOffset, port)};
}

}  // namespace

// Only the port's own byte changes: port 5 with value 0xAB shifts by 8 and turns 0x04001234 into
// 0x0400AB34. The port must be 4 to 7, as a lower one would wrap the unsigned subtraction.
uint32_t KpPutCardPort(uint32_t cardWord, size_t port, uint32_t value) {
  uint32_t byte = value & 0xFF;
  if (port == 6) byte = 0;
  // A value of 0xFB becomes 0xF0, then 0xF4.
  if (port == 7) byte = (byte & 0xF4) | 0x04;
  const unsigned shift = 8 * static_cast<unsigned>(port - kFirstCardPort);
  return (cardWord & ~(0xFFu << shift)) | byte << shift;
}

void KpWriteBoardPort(size_t port, uint32_t value) {
  if (Load(g_KpShared, shm::OutputPortValid, port) != 0) {
    KpWrite8(PortRegister(port), static_cast<uint8_t>(value));
  }
}

uint32_t KpReadBoardPort(size_t port) { return KpRead8(PortRegister(port)); }
