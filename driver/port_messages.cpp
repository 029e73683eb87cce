// Message 21: the inputs as the card and the add-on boards show them, for the controller's
// debouncing. Input ports 0 to 3 are the bytes of the card's status register; the others
// are byte ports of the boards, read only where the controller has marked them.
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/timer_messages.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr size_t kStatusPorts = 4;
constexpr size_t kInputPorts = 16;

}  // namespace

void KpReadInputs() {
  const uint32_t status = KpReadStatus();
  for (size_t port = 0; port < kStatusPorts; ++port) {
    Store(g_KpShared, shm::RawInputPort, port, static_cast<int32_t>(status >> (8 * port) & 0xFF));
  }
  for (size_t port = kStatusPorts; port < kInputPorts; ++port) {
    if (Load(g_KpShared, shm::InputPortValid, port) == 0) {
      continue;
    }
    const CardRegisterRef ref{Load(g_KpShared, shm::InputPortSpace, port),
                              Load(g_KpShared, shm::InputPortOffset, port)};
    Store(g_KpShared, shm::RawInputPort, port, static_cast<int32_t>(KpRead8(ref)));
  }
}
