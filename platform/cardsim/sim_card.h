// The simulated motion card: the card's registers behind (address space, offset) access,
// run on a virtual card clock.
//
// The driver plug-in reaches its card only through 8- and 32-bit register reads and
// writes, so this class is everything the plug-in can see of a card: the output register
// with its byte lane and strobes, the status register with busy and acknowledge, the
// interrupt-control registers, the 8254 interval timer and the command FIFO that turns
// ticks into step pulses. Tests drive the registers exactly as the plug-in does and watch
// the step lines; the running program lets a thread advance the clock in real time.
//
// Threads: every public call takes the card's own lock and is safe from any thread. The
// card never calls into the host while it holds that lock: interrupts are reported by
// counting them and waking WaitForInterrupt, and the input model is called after the lock
// is released (so it may not rely on being serialised with other card calls).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cardsim {

inline constexpr int64_t kPsPerSecond = 1'000'000'000'000;
// Counts per second of the tick period (the card's TickClock).
inline constexpr int64_t kTickClockHz = 1'093'984;
// Clock of the 8254 counters.
inline constexpr int64_t kTimerClockHz = 4'000'000;
inline constexpr int kStepLines = 6;

// Register map: (address space, offset). In demo mode every reference is (0, 0), a null
// device that accepts writes and reads 0.
struct RegisterRef {
  int space;
  uint32_t offset;
};
inline constexpr RegisterRef kStatusRegister{1, 0x10};
inline constexpr RegisterRef kOutputRegister{1, 0x14};
inline constexpr RegisterRef kIntCtlA{0, 0x38};
inline constexpr RegisterRef kIntCtlB{1, 0x1C};
inline constexpr RegisterRef kTimerCtl{1, 0x0C};
inline constexpr RegisterRef kCounter0{1, 0x00};
inline constexpr RegisterRef kCounter1{1, 0x04};
inline constexpr RegisterRef kCounter2{1, 0x08};
// Address spaces of the add-on DIO boards (8-bit ports).
inline constexpr int kDio24Space = 5;
inline constexpr int kDio48Space = 6;
// Interrupt-control B bit that feeds counter 1 from the outside frequency input.
inline constexpr uint32_t kCounter1External = 0x800;

// Output register fields.
inline constexpr uint32_t kLaneShift = 16;
inline constexpr uint32_t kStrobeShift = 24;
inline constexpr uint32_t kStrobeMask = 3u << kStrobeShift;
inline constexpr uint32_t kRunLine = 1u << 26;
// Status register bits the card drives; every other bit is an input line.
inline constexpr uint32_t kStatusBusy = 1u << 16;
inline constexpr uint32_t kStatusAck = 1u << 17;
// Interrupt-control enable bits: both must be set for an interrupt to reach the host.
inline constexpr uint32_t kIntCtlAEnable = 0x1000;
inline constexpr uint32_t kIntCtlBEnable = 0x01;

// Faults a test can switch on (bits of SimCardConfig::faults).
enum SimFault : unsigned {
  kFaultNeverIdentify = 1u << 0,     // every information-memory bit reads 0
  kFaultNeverAcknowledge = 1u << 1,  // 253 and 254 act but never raise the handshake
  kFaultStayBusy = 1u << 2,          // status bit 16 always set
  kFaultNoBoot = 1u << 3,            // after the run line rises the card stays busy
  kFaultCounter0Stopped = 1u << 4,   // 8254 counter 0 never counts
  kFaultCounter1Stalled = 1u << 5,   // 8254 counter 1 never counts
};

struct SimCardConfig {
  std::string identity = "PIC0014Q";  // information-memory bytes 10-19, NUL padded
  unsigned faults = 0;
};

// What the card did with a decoded command.
enum class CommandFate {
  kQueued,     // went into the FIFO
  kImmediate,  // 225, 253 or 254: acted on at once
  kNotReady,   // strobed while the card was booting
  kFifoFull,   // dropped: the FIFO was full (its steps count as lost)
  kUnknown,    // not a command code of the card
};

struct DecodedCommand {
  int64_t timePs;
  uint8_t code;
  uint8_t value;  // 0 when no value byte was latched
  uint8_t extra;  // 0 when no extra byte was latched
  bool hasValue;
  bool hasExtra;
  CommandFate fate;
};

// A word the serial D/A latched: its 17 bits and the code they stand for.
struct DacWord {
  int64_t timePs;
  uint32_t bits;
  uint32_t code;
};

struct OutputWrite {
  int64_t timePs;
  uint32_t value;
};

// One tick taken from the FIFO (idle time between FIFO ticks is not logged).
struct ExecutedTick {
  int64_t startPs;  // the step pulses go out at the start of the tick
  uint32_t periodCounts;
  uint8_t stepBits;
  uint8_t directionLines;
  uint16_t laserWidth = 0;  // 234 in force
  uint8_t laserMode = 0;    // 233 in force
};

// The laser's view of one executed tick: whether the fire line (step line 5) pulsed, and
// the pulse width and vector laser mode in force.
inline constexpr int kLaserFireLine = 5;
struct LaserTick {
  int64_t startPs;
  bool fired;
  uint16_t width;
  uint8_t mode;
};

struct StepLineCounts {
  int64_t pulses = 0;
  int64_t position = 0;   // +1 per pulse with the direction line (after inversion) low
  uint32_t lostSteps = 0;  // dropped by a halt or a full FIFO; cleared by a reset
};

struct CounterView {
  int mode = 0;
  int access = 0;          // 1 low byte, 2 high byte, 3 low then high
  uint32_t loadedCount = 0;  // last count loaded (65536 for a 0 load), 0 before any
  uint64_t loads = 0;
  uint16_t count = 0;      // present count
  bool out = false;        // OUT pin
};

struct SimCardState {
  int64_t timePs = 0;
  bool inReset = true;
  bool booting = false;
  bool busy = true;
  uint16_t period = 0;  // tick period in TickClock counts (0 runs as 65536)
  uint8_t directionLines = 0;
  uint8_t stepLineSetting = 0;  // 227: step lines idling high
  uint8_t pulseWidth = 0;       // 228, TickClock counts
  uint8_t parameter232 = 0;
  uint8_t laserMode = 0;        // 233
  uint16_t laserWidth = 0;      // 234
  unsigned fifoFill = 0;
  unsigned fifoSize = 0;        // 230 ("PBUF Max")
  unsigned busyThreshold = 0;   // 231 ("PBUF Busy") as in force
  unsigned stepsPerInterrupt = 0;  // 229
  uint32_t outputRegister = 0;
  uint32_t intCtlA = 0;
  uint32_t intCtlB = 0;
  bool interruptsStarted = false;
  bool interruptHeld = false;   // raised while masked, delivered at the unmask
  uint64_t interruptsRaised = 0;
  uint64_t interruptsDelivered = 0;
  uint32_t resets = 0;          // falling edges of the run line ("PNR count")
  uint32_t halts = 0;
  uint32_t fifoOverflows = 0;
  uint64_t unmappedAccesses = 0;  // accesses to no register (the null device excluded)
  std::array<StepLineCounts, kStepLines> lines{};
  std::array<CounterView, 3> counters{};
};

using StepPositions = std::array<int64_t, kStepLines>;
// Input lines as a function of the step positions: given the positions and the lines set
// by SetInputLines, returns the lines the status register shows. Called without the card's
// lock, on the thread that reads the status register.
using InputModel = std::function<uint32_t(const StepPositions& positions, uint32_t lines)>;

// Told of every executed tick that pulsed a step line: its step bits and the positions
// after it. Called on the card's clock with the card locked: it must not call the card.
using StepObserver = std::function<void(uint8_t stepBits, const StepPositions& positions)>;

class SimCard {
 public:
  explicit SimCard(SimCardConfig config = {});
  ~SimCard();  // stops the clock thread
  SimCard(const SimCard&) = delete;
  SimCard& operator=(const SimCard&) = delete;

  // Register access as the toolkit offers it to the plug-in. Every read advances the card
  // clock by 0.25 us, so busy-waits end without wall time. Accesses outside the map read
  // 0 and are ignored.
  uint32_t Read32(int space, uint32_t offset);
  uint8_t Read8(int space, uint32_t offset);
  void Write32(int space, uint32_t offset, uint32_t value);
  void Write8(int space, uint32_t offset, uint8_t value);

  // Virtual card clock. Time only moves forward; ticks, boot and interrupts happen as it
  // passes.
  void AdvanceTicks(int64_t tickClockCounts);
  void AdvanceSeconds(double seconds);
  int64_t NowPs() const;
  // A thread that advances the clock with wall time for the running program. A clock
  // that register reads have moved ahead of wall time waits for it.
  void StartClockThread();
  void StopClockThread();

  // Interrupts delivered to the host and not yet taken. WaitForInterrupt waits up to
  // timeout (wall time) for one, takes every pending one and returns how many it took:
  // 0 on timeout or when WakeWaiters was called. Several delivered before the host took
  // them come back as one call with their count. Waiters must have returned before the
  // card is destroyed.
  int WaitForInterrupt(std::chrono::nanoseconds timeout);
  uint64_t PendingInterrupts() const;
  // Every interrupt delivered so far, as State() tells it, without filling the rest.
  uint64_t InterruptsDelivered() const;
  void WakeWaiters();

  // Input model.
  void SetInputLines(uint32_t lines);
  void SetInputLine(int bit, bool level);
  void SetInputModel(InputModel model);
  // What is wired to the step lines besides the drives (a probe's trigger input).
  void SetStepObserver(StepObserver observer);
  // Wiring of the drives: a set bit makes that line count a pulse as -1 with its
  // direction line low.
  void SetDirectionInversion(uint8_t mask);

  // What is wired to the card besides the motion: a fresh card has no DIO board, no A/D
  // converter and nothing at counter 1's outside input (0 Hz).
  // A board of 1 (DIO 24H) or 2 (DIO 48H) 8255 chips in `space`.
  void FitDioBoard(int space, int chips);
  // Levels driven on a board port's input bits, and the port's output latch.
  void SetDioInputs(int space, uint32_t offset, uint8_t value);
  uint8_t DioLatch(int space, uint32_t offset) const;
  // The A/D's input voltage; nullopt takes the converter out.
  void SetAdVoltage(std::optional<double> volts);
  void SetCounter1InputHz(double hz);

  void SetIdentity(std::string text);
  void SetFaults(unsigned faults);

  // Observation.
  SimCardState State() const;
  std::vector<DecodedCommand> CommandLog() const;
  std::vector<OutputWrite> OutputHistory() const;
  std::vector<ExecutedTick> TickLog() const;
  std::vector<int64_t> PulseTimes(int line) const;  // from the tick log
  std::vector<LaserTick> LaserLog() const;          // from the tick log, every tick
  std::vector<DacWord> DacLog() const;
  // Each log keeps its newest `entries` (65,536 by default).
  void SetLogCapacity(std::size_t entries);
  void ClearLogs();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The environment variable that makes the toolkit's PCI scan find a simulated card. Its
// value names the identity text; an empty value or "1" keeps the default.
inline constexpr char kSimCardVariable[] = "MORVEX_SIMCARD";

// The configuration the environment asks for, or nothing when the variable is unset.
std::optional<SimCardConfig> SimCardConfigFromEnvironment();
// A card built from the environment, or null when the variable is unset. The caller (the
// toolkit) owns it; the card keeps no process-wide instance. It stands idle: no DIO board,
// 0 Hz at counter 1's outside input, and its A/D fitted with 0 V at the input, so an A/D
// read in the running program sees 0 V rather than the input lines.
std::unique_ptr<SimCard> MakeSimCardFromEnvironment();

}  // namespace cardsim
