// Message 14: the frequency measurement. Counters 0 (4 MHz) and 1 (the measured input)
// run freely down from 65,535 after message 13; the message latches both, then latches
// them again until counter 0 has gone 40,000 counts, and leaves both differences.
//
// The window is about 10 ms, far longer than an engine step may wait, so the interrupt
// lock is let go between one latch-and-read and the next. A counter 0 that does not run
// would keep the message forever: the reads are bounded, and a window that never filled
// leaves a time base below 40,000 (0 when counter 0 never moved), which the controller
// drops as no sample.
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/timer_messages.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr uint8_t kLatchCounters01 = 0xD6;
constexpr int32_t kWindowCounts = 40000;
constexpr int32_t kCounterSpan = 65535;
// Each latch-and-read is five register accesses, at least about a microsecond on the
// card's bus, so 40,000 counts at 4 MHz take well under 10,000 of them.
constexpr int kMaxLatches = 100000;

struct Counts {
  int32_t c0;
  int32_t c1;
};

int32_t ReadCount(CardRegisterRef counter) {
  const int32_t low = KpReadLowByte(counter);
  return low | KpReadLowByte(counter) << 8;
}

Counts LatchAndRead() {
  KpWrite32(Load(g_KpShared, shm::TimerCtl), kLatchCounters01);
  Counts c;
  c.c0 = ReadCount(Load(g_KpShared, shm::Counter0));
  c.c1 = ReadCount(Load(g_KpShared, shm::Counter1));
  return c;
}

// Counts gone by since `start` on a counter running down from 65,535. A counter that has
// not moved went 0 counts: taking that for a wrap would read a stalled input as full scale.
int32_t Elapsed(int32_t start, int32_t now) {
  const int32_t d = start - now;
  return d < 0 ? d + kCounterSpan : d;
}

}  // namespace

void KpReadFrequencyCounters() {
  AppDriverSharedMemory* const block = g_KpShared;
  Store(block, shm::FreqCount0, 0);
  Store(block, shm::FreqCount1, 0);
  const Counts start = LatchAndRead();
  int32_t timebase = 0;
  for (int n = 0; n < kMaxLatches && timebase < kWindowCounts; ++n) {
    g_KpServices->LetInterruptsIn();
    if (g_KpShared != block) {
      return;  // the block was taken back while the lock was let go
    }
    const Counts now = LatchAndRead();
    timebase = Elapsed(start.c0, now.c0);
    Store(block, shm::FreqCount0, timebase);
    Store(block, shm::FreqCount1, Elapsed(start.c1, now.c1));
  }
}
