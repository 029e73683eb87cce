// Register access through the toolkit's service table.
#include "driver/card_registers.h"

#include "driver/driver_state.h"
#include "data/shared/shared_fields.h"

namespace {

// Turns register references into calls on the service table, made on the one global device. The
// port and interrupt helpers load their reference from the shared block on every call, so the
// table, the device and the block must all be set before they run.
uint32_t Space(const CardRegisterRef& ref) { return static_cast<uint32_t>(ref.Space); }
// Widening through uint32_t rules out sign extension: 0x80000000 stays 0x80000000 in 64 bits.
uint64_t Offset(const CardRegisterRef& ref) { return static_cast<uint32_t>(ref.Offset); }

CardRegisterRef InputPort0() {
  return {Load(g_KpShared, shm::InputPortSpace, 0), Load(g_KpShared, shm::InputPortOffset, 0)};
}

CardRegisterRef OutputPort0() {
  return {Load(g_KpShared, shm::OutputPortSpace, 0),
          Load(g_KpShared, shm::OutputPortOffset, 0)};
}

// Writes the value field to the interrupt-control register the reference field names.
template <class RefField, class ValueField>
void WriteIntCtl(RefField ref, ValueField value) {
  KpWrite32(Load(g_KpShared, ref), static_cast<uint32_t>(Load(g_KpShared, value)));
}

}  // namespace

uint32_t KpRead32(CardRegisterRef ref) {
  // Stays 0 if the service stores nothing, so the caller never gets an uninitialised value.
  uint32_t value = 0;
  g_KpServices->ReadAddr32(g_KpDevice, Space(ref), Offset(ref), &value);
  return value;
}

uint8_t KpRead8(CardRegisterRef ref) {
  uint8_t value = 0;
  g_KpServices->ReadAddr8(g_KpDevice, Space(ref), Offset(ref), &value);
  return value;
}

void KpWrite32(CardRegisterRef ref, uint32_t value) {
  g_KpServices->WriteAddr32(g_KpDevice, Space(ref), Offset(ref), value);
}

void KpWrite8(CardRegisterRef ref, uint8_t value) {
  g_KpServices->WriteAddr8(g_KpDevice, Space(ref), Offset(ref), value);
}

// Makes a full 32-bit access and drops the upper 24 bits: 0x12345678 gives 0x78.
uint8_t KpReadLowByte(CardRegisterRef ref) { return static_cast<uint8_t>(KpRead32(ref)); }

uint32_t KpReadStatus() { return KpRead32(InputPort0()); }

uint32_t KpReadOutputRegister() { return KpRead32(OutputPort0()); }

// Leaves the shared OutputRegister field as it is, so the caller must pass the whole word.
void KpWriteOutputRegister(uint32_t value) { KpWrite32(OutputPort0(), value); }

void KpMaskCardInterrupt() {
  WriteIntCtl(shm::IntCtlB, shm::IntCtlBOff);
  WriteIntCtl(shm::IntCtlA, shm::IntCtlAOff);
}

void KpUnmaskCardInterrupt() {
  WriteIntCtl(shm::IntCtlB, shm::IntCtlBOn);
  WriteIntCtl(shm::IntCtlA, shm::IntCtlAOn);
}
