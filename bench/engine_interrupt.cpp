// Benchmark: the segment engine's cost per interrupt on a long ring of short segments.
//
// The plug-in is loaded through the toolkit, as the controller loads it, on the simulated
// card with its clock advanced by hand. Each timed call is message 10, which runs one
// engine step exactly as an interrupt does, register accesses through the toolkit
// included; between calls (untimed) the ring is topped up and the card runs 10 ms of
// ticks, the interval of its interrupts at this speed. The demo-mode variant has no card:
// the engine runs LoopsPerInterrupt ticks a step and drops their commands. Median and
// worst step times are reported as counters, in microseconds, with the ticks a step made.
// Two more rings on the card: raster rows (a bitmap row read every tick from the buffers and
// power table handed over by messages 23, 24 and 26) and segments whose knife turns four
// steps each, its ticks cut into knife moves. Both rings run the plain ring's main motion,
// tick for tick; after the timed steps, a hundred more (untimed) count the ticks the card
// executed and the command bytes it received per step, which is where the rings differ.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/driver_messages.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"

namespace {

constexpr int kRingRecords = 4096;
constexpr int32_t kSpeed = 3000;
constexpr int kRowBytes = 512;
constexpr int kTableEntries = 1 << 20;  // raster indexes, more than the benchmark travels
constexpr int kKnifeAxis = 3;

enum class Ring { kPlain, kRaster, kKnife };

class EngineBench {
 public:
  EngineBench(bool demo, Ring ring) : demo_(demo), ring_kind_(ring) {
    setenv(cardsim::kSimCardVariable, "1", 1);
    cardkit::ResetToolkit();
    cardkit::DriverOpen();
    cardkit::PciScanResult scan;
    cardkit::PciScanDevices(cardkit::kMotionCardVendor, cardkit::kMotionCardDevice, &scan);
    cardkit::CardDescription description;
    description.slot = scan.slots[0];
    cardkit::PciGetDeviceInfo(&description);
    cardkit::OpenOptions options;
    options.pluginFolder = MORVEX_BIN_DIR;
    options.cardClockByHand = true;
    ok_ = scan.deviceCount == 1 &&
          cardkit::PciDeviceOpen(&device_, description, "Brenlok", options) == kKpStatusOk;
    if (!ok_) {
      return;
    }
    card_ = cardkit::SimulatedCard();
    KpVersionRecord version{};
    Send(kKpIdentify, &version);
    cardkit::DmaContigBufLock(device_, &block_, 8, sizeof(AppDriverSharedMemory), &blockDma_);
    Send(kKpSharedBlock, blockDma_);
    cardkit::DmaContigBufLock(device_, &ring_, 8, kRingRecords * sizeof(MotionRecord), &ringDma_);
    Send(kKpMotionQueue, ringDma_);
    SetUpMachine();
    SetUpRing();
    ok_ = demo_ || Send(kKpResetCard) == 2;
    Send(kKpResetEngineState);
    Refill();
    Store(block_, shm::QueueRunFlag, 1);
  }

  ~EngineBench() {
    if (device_ != nullptr) {
      Send(kKpFreeSharedBlock);
      Send(kKpFreeMotionQueue);
      cardkit::DeviceClose(device_);
    }
    cardkit::DmaBufUnlock(blockDma_);
    cardkit::DmaBufUnlock(ringDma_);
    for (KpDma* dma : rasterDma_) {
      cardkit::DmaBufUnlock(dma);
    }
    cardkit::DriverClose();
    cardkit::ResetToolkit();
    unsetenv(cardsim::kSimCardVariable);
  }

  bool Ok() const { return ok_; }
  // Ticks axis 0 has stepped so far (it steps in every tick of every segment).
  int32_t Ticks() const { return Load(block_, shm::TravelCounter, 0); }
  // Knife steps the card has made (each knife move tick is a card tick of its own).
  int64_t KnifeSteps() const { return Pulses(kKnifeAxis); }
  // Ticks in which the laser fired (its fire line is step line 5).
  int64_t Fires() const { return Pulses(cardsim::kLaserFireLine); }
  // Card ticks executed and command bytes received over `steps` further engine steps.
  struct CardWork {
    double ticks;
    double bytes;
  };
  CardWork CountCardWork(int steps) {
    if (card_ == nullptr) {
      return {0, 0};
    }
    card_->ClearLogs();
    for (int i = 0; i < steps; ++i) {
      Step();
    }
    double bytes = 0;
    for (const cardsim::DecodedCommand& c : card_->CommandLog()) {
      bytes += 1 + (c.hasValue ? 1 : 0) + (c.hasExtra ? 1 : 0);
    }
    return {double(card_->TickLog().size()) / steps, bytes / steps};
  }
  int64_t Pulses(int line) const { return card_ == nullptr ? 0 : card_->State().lines[size_t(line)].pulses; }

  // One engine step, timed; the ring topped up and the card run on, untimed.
  double Step() {
    const auto start = std::chrono::steady_clock::now();
    Send(kKpSimulateInterrupt);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Refill();
    if (!demo_) {
      card_->AdvanceSeconds(0.010);
    }
    return took.count();
  }

 private:
  uint32_t Send(uint32_t message, void* data = nullptr) {
    uint32_t result = 0;
    cardkit::CallKerPlug(device_, message, data, &result);
    return result;
  }

  void SetUpMachine() {
    if (demo_) {
      Store(block_, shm::DemoMode, 1);
      Store(block_, shm::LoopsPerInterrupt, 200);
    } else {
      Store(block_, shm::IntCtlA, CardRegisterRef{0, 0x38});
      Store(block_, shm::IntCtlB, CardRegisterRef{1, 0x1C});
      Store(block_, shm::TimerCtl, CardRegisterRef{1, 0x0C});
      Store(block_, shm::Counter1, CardRegisterRef{1, 0x04});
      Store(block_, shm::IntCtlAOff, 0xB20F00);
      Store(block_, shm::IntCtlAOn, 0xB21F00);
      Store(block_, shm::IntCtlBOff, 0x20);
      Store(block_, shm::IntCtlBOn, 0x21);
      Store(block_, shm::InputPortSpace, 0, 1);
      Store(block_, shm::InputPortOffset, 0, 0x10);
      Store(block_, shm::OutputPortSpace, 0, 1);
      Store(block_, shm::OutputPortOffset, 0, 0x14);
      Store(block_, shm::LoopsPerInterrupt, 50);
    }
    Store(block_, shm::TickClock, static_cast<int32_t>(cardsim::kTickClockHz));
    Store(block_, shm::OutputImage, 0x04000000);
    Store(block_, shm::IdleAndMask, -1);
    Store(block_, shm::RunAndMask, -1);
    Store(block_, shm::MotionQueueLength, kRingRecords);
    Store(block_, shm::AxisCount, 3);
    for (int i = 0; i < 8; ++i) {
      Store(block_, shm::MasterSlave, i, -1);
    }
    for (int i = 0; i < 3; ++i) {
      Store(block_, shm::AxisStepMask, i, 1 << i);
      Store(block_, shm::AxisDirMask, i, 1 << i);
    }
    Store(block_, shm::MaxSpeedStep, uint16_t{50});
    Store(block_, shm::StopCountdown, 0x7FFF);
    Store(block_, shm::ConsumerIndex, 1);
  }

  uint8_t* HandOver(uint32_t message, uint32_t bytes) {
    void* address = nullptr;
    KpDma* dma = nullptr;
    cardkit::DmaContigBufLock(device_, &address, 8, bytes, &dma);
    rasterDma_.push_back(dma);
    Send(message, dma);
    return static_cast<uint8_t*>(address);
  }

  void SetUpRing() {
    if (ring_kind_ == Ring::kRaster) {
      uint8_t* rows[2] = {HandOver(kKpRasterBuffer0, kRowBytes), HandOver(kKpRasterBuffer1, kRowBytes)};
      uint8_t* table = HandOver(kKpPowerTable, kTableEntries * 5);
      for (int i = 0; i < kRowBytes; ++i) {
        rows[0][i] = static_cast<uint8_t>(i * 37);
        rows[1][i] = static_cast<uint8_t>(i * 91);
      }
      for (int i = 0; i < kTableEntries; ++i) {
        const int32_t pixel = (i / 8) % kRowBytes;
        std::memcpy(table + 5 * i, &pixel, 4);
        table[5 * i + 4] = static_cast<uint8_t>(1u << (i % 8));
      }
      Store(block_, shm::RasterAxis, 0);
      Store(block_, shm::PowerTableLast, kTableEntries - 1);
      Store(block_, shm::RasterLastByte, kRowBytes - 1);
      Store(block_, shm::RasterKind, 1);
      Store(block_, shm::RasterPulseTicks, uint16_t{2});
      Store(block_, shm::LaserPowerWord, 1000);
    } else if (ring_kind_ == Ring::kKnife) {
      Store(block_, shm::AxisCount, 4);
      Store(block_, shm::AxisStepMask, kKnifeAxis, 1 << kKnifeAxis);
      Store(block_, shm::AxisDirMask, kKnifeAxis, 1 << kKnifeAxis);
      Store(block_, shm::KnifeAxis, kKnifeAxis);
      Store(block_, shm::KnifeSpeedDivisor, uint16_t{100});
    }
  }

  // Short three-axis segments at one speed, every other one reversing two axes, written
  // up to one record short of the consumer as the controller's writers do.
  void Refill() {
    const int consumer = Load(block_, shm::ConsumerIndex);
    while ((write_ + 1) % kRingRecords != consumer) {
      void* r = RecordAt(ring_, kRingRecords, write_);
      std::memset(r, 0, sizeof(MotionRecord));
      const int32_t sign = (write_ & 1) != 0 ? 1 : -1;
      const int32_t steps[3] = {8, 5 * sign, -3 * sign};
      int32_t dirBits = 0;
      for (int i = 0; i < 3; ++i) {
        Store(r, rec::AxisIncrement, i, static_cast<int32_t>((int64_t{std::abs(steps[i])} << 24) / 8));
        Store(r, rec::AxisDir, i, steps[i] > 0 ? 1 : -1);
        dirBits |= steps[i] < 0 ? 1 << i : 0;
      }
      Store(r, rec::Kind, kRecordMove);
      Store(r, rec::DisplayPos, write_);
      Store(r, rec::Ticks, 8);
      Store(r, rec::StartSpeed, kSpeed);
      Store(r, rec::CruiseSpeed, kSpeed);
      Store(r, rec::EndSpeed, kSpeed);
      Store(r, rec::Accel, 200000);
      Store(r, rec::BaseRate, kSpeed);
      Store(r, rec::DirBits, dirBits);
      Store(r, rec::LaserPower, -1);
      Store(r, rec::RasterBuffer, uint8_t{255});
      if (ring_kind_ == Ring::kRaster) {
        Store(r, rec::RasterMode, uint8_t{3});
        Store(r, rec::RasterBuffer, static_cast<uint8_t>(write_ & 1));
        Store(r, rec::PowerRatio, uint16_t{0xFFFF});
      } else if (ring_kind_ == Ring::kKnife) {
        Store(r, rec::KnifeActive, 1);
        Store(r, rec::KnifeTarget, (write_ & 1) != 0 ? 4 : 0);
      }
      Store(r, rec::RampGap, uint16_t{1});
      Store(r, rec::State, kRecordReleased);
      write_ = (write_ + 1) % kRingRecords;
    }
  }

  bool demo_;
  Ring ring_kind_;
  std::vector<KpDma*> rasterDma_;
  bool ok_ = false;
  cardkit::Device* device_ = nullptr;
  cardsim::SimCard* card_ = nullptr;
  void* block_ = nullptr;
  KpDma* blockDma_ = nullptr;
  void* ring_ = nullptr;
  KpDma* ringDma_ = nullptr;
  int write_ = 1;
};

void RunEngineSteps(benchmark::State& state, bool demo, Ring ring = Ring::kPlain) {
  EngineBench bench(demo, ring);
  if (!bench.Ok()) {
    state.SkipWithError("the plug-in or the simulated card did not open");
    return;
  }
  for (int i = 0; i < 200; ++i) {
    bench.Step();
  }
  std::vector<double> samples;
  const int32_t ticksBefore = bench.Ticks();
  const int64_t knifeBefore = bench.KnifeSteps();
  const int64_t firesBefore = bench.Fires();
  for (auto _ : state) {
    const double seconds = bench.Step();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
  state.counters["worst_us"] = samples.back() * 1e6;
  state.counters["ticks_per_step"] = double(bench.Ticks() - ticksBefore) / samples.size();
  if (ring == Ring::kRaster) {
    state.counters["fires_per_step"] = double(bench.Fires() - firesBefore) / samples.size();
  }
  if (ring == Ring::kKnife) {
    state.counters["knife_steps_per_step"] = double(bench.KnifeSteps() - knifeBefore) / samples.size();
  }
  if (!demo) {
    const EngineBench::CardWork work = bench.CountCardWork(100);
    state.counters["card_ticks_per_step"] = work.ticks;
    state.counters["card_bytes_per_step"] = work.bytes;
  }
}

void BM_EngineStepOnCard(benchmark::State& state) { RunEngineSteps(state, false); }
void BM_EngineStepDemo(benchmark::State& state) { RunEngineSteps(state, true); }
void BM_EngineStepRasterRows(benchmark::State& state) { RunEngineSteps(state, false, Ring::kRaster); }
void BM_EngineStepKnifeFollowing(benchmark::State& state) { RunEngineSteps(state, false, Ring::kKnife); }

}  // namespace

BENCHMARK(BM_EngineStepOnCard)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_EngineStepDemo)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_EngineStepRasterRows)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_EngineStepKnifeFollowing)->UseManualTime()->Iterations(5000);
