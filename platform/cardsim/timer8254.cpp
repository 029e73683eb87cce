// The card's 8254-compatible interval timer.
#include "platform/cardsim/timer8254.h"

namespace cardsim {
namespace {

// Keeps each counter as a loaded count plus the clocks elapsed since, and works out the count and
// OUT level on demand instead of stepping. Every access runs Sync first, so that Count, Out and
// Status see the present time. A control word that sets a mode stops the counter until
// WriteCounter completes a load, while latched values wait for ReadCounter.
constexpr int kReadBack = 3;
constexpr uint8_t kReadBackNoCount = 0x20;
constexpr uint8_t kReadBackNoStatus = 0x10;

}  // namespace

void Timer8254::Sync(Counter& c, int64_t nowClocks) {
  if (nowClocks > c.lastClock && c.counting && !c.stalled) {
    c.elapsed += nowClocks - c.lastClock;
  }
  // Moves on even while stalled or stopped, so that time is not added once counting resumes.
  if (nowClocks > c.lastClock) {
    c.lastClock = nowClocks;
  }
}

uint16_t Timer8254::Count(const Counter& c) {
  if (!c.counting) {
    return c.frozen;
  }
  const int64_t n = c.initial;
  switch (c.mode) {
    case 2:
      // With n = 4 the count reads 4, 3, 2, 1 and then 4 again.
      return static_cast<uint16_t>(n - c.elapsed % n);
    case 3: {
      // Square wave: the count runs down by two in each half period.
      const int64_t half = n / 2 > 0 ? n / 2 : 1;
      // With n = 6 the count reads 6, 4, 2 in each half. For n = 1 the half is raised to 1 to
      // avoid a modulo by zero.
      return static_cast<uint16_t>((n & ~int64_t{1}) - 2 * (c.elapsed % half));
    }
    default:
      // Runs on past zero: n = 3 after 4 clocks reads 0xFFFF.
      return static_cast<uint16_t>((n - c.elapsed) & 0xFFFF);
  }
}

bool Timer8254::Out(const Counter& c) {
  if (!c.counting) {
    return c.outLevel;
  }
  const int64_t n = c.initial;
  const int64_t e = c.elapsed;
  switch (c.mode) {
    case 0:
    case 1:
      return e >= n;
    case 2:
      // Low only for the last clock of each period, while the count is 1.
      return e % n != n - 1;
    case 3:
      // An odd count gives the extra clock to the high part: n = 5 is high for 3 clocks, low for
      // 2.
      return e % n < (n + 1) / 2;
    default:
      return e != n;
  }
}

uint8_t Timer8254::Status(const Counter& c) {
  return static_cast<uint8_t>((Out(c) ? 0x80 : 0) | (c.counting ? 0 : 0x40) | (c.access << 4) |
                              (c.mode << 1) | (c.bcd ? 1 : 0));
}

void Timer8254::Load(Counter& c, uint32_t count) {
  c.initial = count == 0 ? 0x10000 : count;
  c.counting = true;
  c.elapsed = 0;
  c.loadedCount = c.initial;
  ++c.loads;
}

void Timer8254::WriteControl(uint8_t word, const TimerClocks& now) {
  const int select = word >> 6;
  if (select == kReadBack) {
    for (int i = 0; i < 3; ++i) {
      // Bits 1 to 3 pick the counters; 0xC2 latches both count and status of counter 0.
      if ((word & (2 << i)) == 0) {
        continue;
      }
      Counter& c = counters_[i];
      Sync(c, now[i]);
      if ((word & kReadBackNoCount) == 0 && !c.countLatched) {
        c.countLatched = true;
        c.latch = Count(c);
      }
      if ((word & kReadBackNoStatus) == 0 && !c.statusLatched) {
        c.statusLatched = true;
        c.status = Status(c);
      }
    }
    return;
  }
  Counter& c = counters_[select];
  Sync(c, now[select]);
  const int access = (word >> 4) & 3;
  // Access 0 latches the count and leaves mode and counting alone; a latch not yet read is kept.
  if (access == 0) {
    if (!c.countLatched) {
      c.countLatched = true;
      c.latch = Count(c);
    }
    return;
  }
  // Must come before counting is cleared and the mode changes, as Count depends on both.
  c.frozen = Count(c);
  c.counting = false;
  c.access = access;
  c.mode = (word >> 1) & 7;
  // Modes 6 and 7 are aliases of 2 and 3.
  if (c.mode > 5) {
    c.mode -= 4;
  }
  c.bcd = (word & 1) != 0;
  c.outLevel = c.mode != 0;
  c.lowWritten = false;
  c.readHigh = false;
  c.countLatched = false;
  c.statusLatched = false;
}

void Timer8254::WriteCounter(int index, uint8_t byte, const TimerClocks& now) {
  Counter& c = counters_[index];
  Sync(c, now[index]);
  switch (c.access) {
    case 1:
      Load(c, byte);
      break;
    case 2:
      Load(c, static_cast<uint32_t>(byte) << 8);
      break;
    default:
      // The old count runs on until the second byte: 0x34 then 0x12 loads 0x1234.
      if (!c.lowWritten) {
        c.lowByte = byte;
        c.lowWritten = true;
      } else {
        Load(c, c.lowByte | static_cast<uint32_t>(byte) << 8);
        c.lowWritten = false;
      }
      break;
  }
}

uint8_t Timer8254::ReadCounter(int index, const TimerClocks& now) {
  Counter& c = counters_[index];
  Sync(c, now[index]);
  if (c.statusLatched) {
    c.statusLatched = false;
    return c.status;
  }
  const uint16_t value = c.countLatched ? c.latch : Count(c);
  bool high = c.access == 2;
  bool done = true;
  if (c.access == 3) {
    high = c.readHigh;
    done = c.readHigh;
    c.readHigh = !c.readHigh;
  }
  // In two-byte access the latch is held until the high byte is read, so both halves belong to one
  // count.
  if (done) {
    c.countLatched = false;
  }
  return static_cast<uint8_t>(high ? value >> 8 : value & 0xFF);
}

void Timer8254::SetStalled(int index, bool stalled, const TimerClocks& now) {
  // Clocks up to now are counted under the old setting first.
  Sync(counters_[index], now[index]);
  counters_[index].stalled = stalled;
}

CounterView Timer8254::View(int index, const TimerClocks& now) {
  Counter& c = counters_[index];
  Sync(c, now[index]);
  CounterView v;
  v.mode = c.mode;
  v.access = c.access;
  v.loadedCount = c.loadedCount;
  v.loads = c.loads;
  v.count = Count(c);
  v.out = Out(c);
  return v;
}

}  // namespace cardsim
