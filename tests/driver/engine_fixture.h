// The segment engine under test: a three-axis machine on the simulated card, records
// written into the ring by hand as the controller's writers would, and two ways to run
// them: the card's interrupt thread, or message 10 stepped by hand on the card clock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "driver_fixture.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"

namespace drivertest {

inline constexpr int kAxes = 3;
inline constexpr int kProbeLine = 5;  // status bit of the probe
inline constexpr int32_t kTickClock = static_cast<int32_t>(cardsim::kTickClockHz);

// A move record as the planner would hand it over: per-axis steps and the speeds of the
// leading axis. The ramp accelerates on square marks from the start speed to the cruise
// speed and falls in a straight line to the end speed over its last decelTicks ticks.
struct TestMove {
  std::array<int32_t, kAxes> steps{};
  int32_t startSpeed = 20;
  int32_t cruiseSpeed = 2000;
  int32_t endSpeed = 20;
  int32_t accel = 40000;
  int32_t decelTicks = -1;  // -1: enough ticks to fall from the cruise speed at accel
  uint8_t kind = kRecordMove;
  int32_t limitMask = 0;
  uint8_t probeFlags = 0;
  int32_t baseRate = 0;     // 0: the cruise speed, so the feed cap never limits
  uint16_t feedLimit = 0;
};

class EngineFixture : public DriverFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Ring writers; each fills the record at the write index, releases it (State last) and
  // returns its index.
  int QueueMove(const TestMove& move);
  int QueueDwell(int32_t ticks);
  int QueueSync();
  int QueueWait(uint8_t kind, int64_t mask, int64_t wanted, int32_t mode);
  int QueueEnd();
  // A command record (kind 9) with its code and five arguments.
  int QueueCommand(int32_t code, std::array<int32_t, 5> args);
  // A dwell of `ticks` ticks that switches the ports of `mask` to `values` at its start.
  int QueueOutputs(int32_t mask, const std::array<int32_t, 16>& values, int32_t ticks = 2);
  // A record written but not yet released (State 1), as the planner holds the last ones.
  int QueuePlanned(const TestMove& move);
  void* Record(int index);

  // The probe on status bit kProbeLine, active high, watched by the engine; the third
  // latched axis is axis 2.
  void ArmProbe();
  // The controller's part at a sync record: once the engine has passed it, the deferred
  // command runs (it puts the probe away) and the ring restarts. True once the run ended.
  bool RestartAfterSyncUntilEnd();
  int restarts_ = 0;

  // Interrupts on: enable through the toolkit, then card command 225 with value 1.
  void StartInterrupts();
  // Five axes, each of `axes` on a step and direction line of its own, and no cap on the
  // speed step: the knife and height following cases.
  void GiveAxesTheirOwnLines(std::initializer_list<int> axes);
  // Advances the card clock in small slices, each interrupt served before the next slice,
  // calling `step` between slices; it acts as the controller would and returns true when
  // the run is where the test wants it. False when card time or patience ran out.
  // Messages the step sends are held to the same rule: RunCard puts its own register
  // observer on the device while it runs and takes it off at the end.
  bool RunCard(const std::function<bool()>& step, double cardSeconds = 30.0);
  // The longest card time an interrupt delivered during a message RunCard's step sent
  // went without an engine step: a message that lets interrupts in between its reads
  // keeps it to a few register accesses; one that holds them off, to its own length.
  int64_t longestInterruptWaitPs_ = 0;
  // One engine step by message 10, then the card runs out the ticks it was sent, so it is
  // never busy at the next step.
  void StepByHand();
  // Message 10 until `done`, at most `steps` times; true when done.
  bool StepUntil(const std::function<bool()>& done, int steps = 20000);
  // Lets the card run its buffered ticks out (interrupts off or idle).
  void DrainCard();

  // Shared fields as the controller reads them while the engine runs.
  int32_t Position(int axis);
  int32_t RunFlag();
  int32_t RunState();
  // The tick period the engine chose last, and the speed it stands for.
  uint16_t Divisor();
  int32_t SpeedOfDivisor();
  int64_t CardPosition(int axis);
  // The engine's positions equal the card's step lines, axis by axis.
  void ExpectCardMatchesEngine();
  // Speeds of the ticks that stepped the line, from the card's tick log (ticks per second).
  std::vector<double> StepSpeeds(int line);

  int writeIndex_ = 1;

 private:
  // Interrupts delivered up to the engine's latest register access (RunCard).
  std::atomic<uint64_t> servedThrough_{0};
  int64_t owedSincePs_ = -1;  // card time an unserved interrupt was first seen in a message
  void EndInterruptWait();
  // Stores the record's State last and moves the write index on; returns the record's index.
  int Hand(uint8_t state);
};

}  // namespace drivertest
