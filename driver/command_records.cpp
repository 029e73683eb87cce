// Command codes 1 to 18 of a command record. Codes 2, 17 and unknown codes do nothing.
#include "driver/command_records.h"

#include "driver/card_queue.h"
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/limits_probe.h"
#include "data/shared/shared_fields.h"

// Carries out one command record. The entry point copies the arguments and offers the code to the
// motor commands first; a code they claim ends with the input masks being computed again, and the
// rest go to a second switch. Most commands only leave state in the shared block or in globals for
// other duties to pick up, while 13 and 14 queue a card command and 12 writes the timer at once.
int32_t KpPulseDistance = 0;
int32_t KpPulseTravel = 0;
int32_t KpPulseLength = 0;

namespace {

constexpr uint8_t kCounter2Mode0 = 0xB0;
// The changer tables the controller reads hold two changers.
constexpr int32_t kChangers = 2;

struct Args {
  int32_t a[5];
};

// An axis index from the record, or -1 when it names no slot: a bad index must not write
// past the per-axis tables.
int AxisOf(int32_t index) { return index >= 0 && index < kMaxAxes ? index : -1; }

// A negative axis would become a huge index here, so callers rule out -1 first.
size_t At(int axis) { return static_cast<size_t>(axis); }

void SetLimits(int axis, int32_t low, int32_t high) {
  Store(g_KpShared, shm::LowLimitMask, At(axis), low);
  Store(g_KpShared, shm::HighLimitMask, At(axis), high);
}

int32_t Low1(int a) { return Load(g_KpShared, shm::Motor1LowLimitMask, At(a)); }
int32_t High1(int a) { return Load(g_KpShared, shm::Motor1HighLimitMask, At(a)); }
int32_t Low2(int a) { return Load(g_KpShared, shm::Motor2LowLimitMask, At(a)); }
int32_t High2(int a) { return Load(g_KpShared, shm::Motor2HighLimitMask, At(a)); }
int32_t Step1(int a) { return Load(g_KpShared, shm::Motor1StepMask, At(a)); }
int32_t Step2(int a) { return Load(g_KpShared, shm::Motor2StepMask, At(a)); }

// Motor 2's switches count only on an axis that has both a second motor and separate limits: masks
// 0x01 and 0x10 then give 0x11, otherwise 0x01.
void PrimaryLimitsEverywhere() {
  for (int a = 0; a < KpAxisCount(); ++a) {
    const bool both = Load(g_KpShared, shm::AxisDualMotor, At(a)) != 0 &&
                      Load(g_KpShared, shm::AxisSeparateLimits, At(a)) != 0;
    SetLimits(a, Low1(a) | (both ? Low2(a) : 0), High1(a) | (both ? High2(a) : 0));
  }
}

// Codes 3 to 8: which motor an axis drives and which switches count for it.
bool MotorCommand(int32_t code, int axis) {
  // Code 5 covers all axes, so it comes before the axis check and works whatever the first
  // argument holds.
  if (code == 5) {
    PrimaryLimitsEverywhere();
    return true;
  }
  if (axis < 0) {
    // Without a valid axis, codes 3 to 8 are claimed but change nothing. Other codes must return
    // false, as their first argument need not be an axis: code 9 with -1 there still has to reach
    // Laser.
    return code >= 3 && code <= 8;
  }
  switch (code) {
    // Codes 3 and 4 move one end of the axis to motor 2's switch and keep the step mask and the
    // other end.
    case 3: Store(g_KpShared, shm::LowLimitMask, At(axis), Low2(axis)); return true;
    case 4: Store(g_KpShared, shm::HighLimitMask, At(axis), High2(axis)); return true;
    case 6:
      Store(g_KpShared, shm::AxisStepMask, At(axis), Step1(axis));
      SetLimits(axis, Low1(axis), High1(axis));
      return true;
    case 7:
      Store(g_KpShared, shm::AxisStepMask, At(axis), Step2(axis));
      SetLimits(axis, Low2(axis), High2(axis));
      return true;
    case 8:
      Store(g_KpShared, shm::AxisStepMask, At(axis), Step1(axis) | Step2(axis));
      SetLimits(axis, Low1(axis) | Low2(axis), High1(axis) | High2(axis));
      return true;
    default: return false;
  }
}

void Laser(const Args& r) {
  // Here -1 means keep the present value, so 0 can be set. The pulse length has no such mark and
  // is overwritten each time.
  if (r.a[0] != -1) {
    Store(g_KpShared, shm::LaserPowerWord, r.a[0]);
  }
  if (r.a[1] != -1) {
    KpPulseDistance = r.a[1];
    // A new distance starts counting from zero, without travel left from the old one.
    KpPulseTravel = 0;
  }
  KpPulseLength = r.a[2];
}

// Here 0 means keep the present value, so this command cannot set any of the four to 0.
void CardParameters(const Args& r) {
  if (r.a[0] != 0) Store(g_KpShared, shm::LoopsPerInterrupt, r.a[0]);
  if (r.a[1] != 0) KpCardValue230 = r.a[1];
  if (r.a[2] != 0) KpCardValue231 = r.a[2];
  if (r.a[3] != 0) KpCardValue229 = r.a[3];
}

// A word still waiting to be shifted keeps its place; the newer one is dropped.
void SerialWord(int32_t value) {
  if (Load(g_KpShared, shm::DacSendState) != 0) {
    return;
  }
  Store(g_KpShared, shm::DacSendState, uint16_t{1});
  Store(g_KpShared, shm::DacValue, value);
}

// The reload argument is only a flag and its value is never written. When it is nonzero, the count
// 0 goes out as two writes, low byte then high byte, as the control word selects.
void HoldCounter2Low(int32_t reload) {
  KpWrite32(Load(g_KpShared, shm::TimerCtl), kCounter2Mode0);
  if (reload != 0) {
    const CardRegisterRef counter = Load(g_KpShared, shm::Counter2);
    KpWrite32(counter, 0);
    KpWrite32(counter, 0);
  }
}

void Changer(const Args& r) {
  if (r.a[0] < 0 || r.a[0] >= kChangers) {
    return;
  }
  Store(g_KpShared, shm::ToolReached, static_cast<size_t>(r.a[0]), r.a[1]);
  Store(g_KpShared, shm::ToolOffsetReached, static_cast<size_t>(r.a[0]), r.a[2]);
}

void Other(int32_t code, const Args& r) {
  switch (code) {
    case 1: {
      const int axis = AxisOf(r.a[0]);
      if (axis >= 0) Store(g_KpShared, shm::AxisPosition, At(axis), r.a[1]);
      break;
    }
    case 9: Laser(r); break;
    case 10: CardParameters(r); break;
    case 11: SerialWord(r.a[0]); break;
    case 12: HoldCounter2Low(r.a[0]); break;
    case 13:
      // Only queued here; the answer is stored when the queue is sent. The second argument packs
      // the answer slot in its low four bits and the state in the next two: 0x21 sets slot 1 to
      // state 2.
      KpQueueCardCommand(kCardCmdInfoRead, 2, static_cast<uint32_t>(r.a[0]) & 0xFFFF,
                         static_cast<uint8_t>(r.a[1]));
      break;
    case 14:
      KpQueueCardCommand(kCardCmdParameter232, 1, static_cast<uint32_t>(r.a[0]) & 0xFFFF, 0);
      break;
    case 15: Changer(r); break;
    case 16:
      Store(g_KpShared, shm::TimerOutputValue, static_cast<uint16_t>(r.a[1]));
      Store(g_KpShared, shm::TimerOutputFlag, r.a[0]);
      break;
    case 18: KpCardValue227 = r.a[0]; break;
    default: break;
  }
}

}  // namespace

void KpExecuteCommandRecord(void* record) {
  const int32_t code = Load(record, rec::CommandCode);
  Args args{};
  for (size_t i = 0; i < 5; ++i) {
    args.a[i] = Load(record, rec::CommandArgs, i);
  }
  // The limit masks may have changed, so the input masks are computed again, even after a bad
  // axis.
  if (MotorCommand(code, AxisOf(args.a[0]))) {
    KpComputeInputMasks();
    return;
  }
  Other(code, args);
}
