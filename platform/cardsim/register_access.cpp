// The card's register map: (address space, offset) to registers, 8- and 32-bit access.
#include "platform/cardsim/sim_card_impl.h"

namespace cardsim {
namespace {

// Status bits where the A/D shows its code.
constexpr uint32_t kAdCodeBits = 0xFFF;

// kNull is the register at space 0, offset 0: it reads 0 and ignores writes without being counted.
// kNone means nothing answers there, and each such access adds to unmappedAccesses.
enum class Reg { kNone, kNull, kStatus, kOutput, kIntCtlA, kIntCtlB, kTimerCtl, kCounter };

struct Target {
  Reg reg = Reg::kNone;
  int lane = 0;     // byte within a 32-bit register
  int counter = 0;  // 8254 counter number
};

bool Is(const RegisterRef& ref, int space, uint32_t offset) {
  return ref.space == space && ref.offset == offset;
}

// 32-bit registers answer on any of their byte lanes; the 8254's byte registers only at
// their own offset.
Target Find(int space, uint32_t offset, int width) {
  Target t;
  if (space == 0 && offset == 0) {
    t.reg = Reg::kNull;
    return t;
  }
  const uint32_t base = offset & ~3u;
  t.lane = static_cast<int>(offset & 3);
  // A 32-bit access off a 4-byte boundary matches no register and stays kNone.
  if (width == 4 && t.lane != 0) {
    return t;
  }
  if (Is(kStatusRegister, space, base)) {
    t.reg = Reg::kStatus;
  } else if (Is(kOutputRegister, space, base)) {
    t.reg = Reg::kOutput;
  } else if (Is(kIntCtlA, space, base)) {
    t.reg = Reg::kIntCtlA;
  } else if (Is(kIntCtlB, space, base)) {
    t.reg = Reg::kIntCtlB;
  } else if (t.lane == 0 && Is(kTimerCtl, space, base)) {
    t.reg = Reg::kTimerCtl;
  } else if (t.lane == 0 && space == kCounter0.space && base <= kCounter2.offset) {
    t.reg = Reg::kCounter;
    // Counters sit 4 bytes apart, so offset 4 is counter 1.
    t.counter = static_cast<int>(base / 4);
  }
  return t;
}

// Byte 1 of 0x12345678 is 0x56; a 32-bit access gets the whole word.
uint32_t Lane(uint32_t value, int lane, int width) {
  return width == 1 ? (value >> (8 * lane)) & 0xFF : value;
}

// A byte write keeps the other three lanes: 0xAA on lane 2 turns 0x11223344 into 0x11AA3344.
// CardLogic therefore sees complete words and can compare them for edges.
uint32_t Merge(uint32_t old, uint32_t value, int lane, int width) {
  if (width == 4) {
    return value;
  }
  const uint32_t mask = 0xFFu << (8 * lane);
  return (old & ~mask) | ((value & 0xFF) << (8 * lane));
}

}  // namespace

uint32_t SimCard::Impl::Read(int space, uint32_t offset, int width) {
  const Target t = Find(space, offset, width);
  std::unique_lock lock(mutex);
  // Each read, even of a DIO board or an unmapped offset, moves card time on by 250000 ps (0.25
  // µs), so a polling loop makes progress without the clock thread.
  AdvanceLocked(logic.Now() + kReadQuantumPs);
  // A board in this space answers first; offsets it cannot read fall through to the card's
  // registers.
  if (const auto board = boards.find(space); board != boards.end()) {
    if (const std::optional<uint8_t> byte = board->second.Read(offset)) {
      return *byte;
    }
  }
  switch (t.reg) {
    case Reg::kStatus: {
      // Counts as one handshake read whatever the width or lane, so reading the status word as
      // four separate bytes uses up four.
      const uint32_t cardBits = logic.ReadStatusBits();
      const std::optional<uint32_t> adBits = logic.AdReading();
      const StepPositions positions = logic.Positions();
      uint32_t lines = inputLines;
      const std::shared_ptr<const InputModel> model = inputModel;
      // The model runs without the mutex, on copies of the positions and lines, so it does not
      // hold up other register accesses. The shared pointer keeps it alive if it is replaced
      // meanwhile.
      lock.unlock();
      if (model) {
        lines = (*model)(positions, lines);
      }
      if (adBits) {
        // The A/D code goes on after the model and replaces its low 12 bits; busy and acknowledge
        // below come from the card alone, whatever the model returned.
        lines = (lines & ~kAdCodeBits) | *adBits;
      }
      return Lane((lines & ~(kStatusBusy | kStatusAck)) | cardBits, t.lane, width);
    }
    case Reg::kOutput: return Lane(logic.Output(), t.lane, width);
    case Reg::kIntCtlA: return Lane(logic.IntCtlA(), t.lane, width);
    case Reg::kIntCtlB: return Lane(logic.IntCtlB(), t.lane, width);
    case Reg::kCounter: return logic.Timer().ReadCounter(t.counter, logic.Clocks());
    case Reg::kTimerCtl:
    case Reg::kNull: return 0;
    case Reg::kNone: break;
  }
  ++unmappedAccesses;
  return 0;
}

void SimCard::Impl::Write(int space, uint32_t offset, uint32_t value, int width) {
  const Target t = Find(space, offset, width);
  std::lock_guard lock(mutex);
  if (const auto board = boards.find(space);
      board != boards.end() && board->second.Write(offset, static_cast<uint8_t>(value))) {
    return;
  }
  // A write can deliver an interrupt by itself, when unmasking releases a held one, so the count
  // is taken before the switch and compared after it.
  const uint64_t deliveredBefore = logic.Delivered();
  switch (t.reg) {
    case Reg::kOutput: logic.WriteOutput(Merge(logic.Output(), value, t.lane, width)); break;
    case Reg::kIntCtlA: logic.WriteIntCtlA(Merge(logic.IntCtlA(), value, t.lane, width)); break;
    case Reg::kIntCtlB: logic.WriteIntCtlB(Merge(logic.IntCtlB(), value, t.lane, width)); break;
    case Reg::kTimerCtl:
      logic.Timer().WriteControl(static_cast<uint8_t>(value), logic.Clocks());
      break;
    case Reg::kCounter:
      logic.Timer().WriteCounter(t.counter, static_cast<uint8_t>(value), logic.Clocks());
      break;
    case Reg::kStatus:
    case Reg::kNull: break;
    case Reg::kNone: ++unmappedAccesses; break;
  }
  NotifyIfDelivered(deliveredBefore);
}

// The caller must hold the mutex. Going through here rather than straight to logic.AdvanceTo is
// what wakes waiters for interrupts that fall due as time moves.
void SimCard::Impl::AdvanceLocked(int64_t timePs) {
  const uint64_t deliveredBefore = logic.Delivered();
  logic.AdvanceTo(timePs);
  NotifyIfDelivered(deliveredBefore);
}

void SimCard::Impl::NotifyIfDelivered(uint64_t deliveredBefore) {
  if (logic.Delivered() != deliveredBefore) {
    interruptCv.notify_all();
  }
}

uint32_t SimCard::Read32(int space, uint32_t offset) { return impl_->Read(space, offset, 4); }

uint8_t SimCard::Read8(int space, uint32_t offset) {
  return static_cast<uint8_t>(impl_->Read(space, offset, 1));
}

void SimCard::Write32(int space, uint32_t offset, uint32_t value) {
  impl_->Write(space, offset, value, 4);
}

void SimCard::Write8(int space, uint32_t offset, uint8_t value) {
  impl_->Write(space, offset, value, 1);
}

}  // namespace cardsim
