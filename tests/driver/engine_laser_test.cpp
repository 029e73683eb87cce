// The laser as the card sees it: the fire line (step line 5) of each tick and the width of
// card command 234, by pulse distance along a cut and by pixel along a raster row, with the
// row buffers and power table handed over by messages 23, 24 and 26.
#include <cstring>
#include <vector>

#include "engine_fixture.h"

namespace drivertest {
namespace {

constexpr uint8_t kLaserWidthCode = 0xEA;
constexpr int kRowBytes = 16;
constexpr int kTableEntries = 10;

class EngineLaserTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Store(block_, shm::MaxSpeedStep, uint16_t{0xFFFF});
    Store(block_, shm::StepScaleA, 10);
    Store(block_, shm::StepScaleB, 25);
    Store(block_, shm::StepScaleAB, 14);
    Store(block_, shm::StepMaskAB, 3);
  }
  void TearDown() override {
    for (KpDma* dma : buffers_) {
      cardkit::DmaBufUnlock(dma);
    }
    EngineFixture::TearDown();
  }

  // A laser move at a steady speed; the record is released after its laser fields are set.
  int QueueLaserMove(std::array<int32_t, kAxes> steps, uint8_t rasterMode, int32_t speed = 100,
                     uint16_t powerRatio = 0x8000, int32_t laserId = -1, uint8_t buffer = 0) {
    TestMove move;
    move.steps = steps;
    move.startSpeed = move.cruiseSpeed = move.endSpeed = speed;
    move.accel = 100'000'000;  // reaches its speed in the first tick
    const int index = QueuePlanned(move);
    void* record = Record(index);
    Store(record, rec::RasterMode, rasterMode);
    Store(record, rec::PowerRatio, powerRatio);
    Store(record, rec::LaserPower, laserId);
    if (rasterMode >= 3) {
      Store(record, rec::RasterBuffer, buffer);
    }
    Store(record, rec::State, kRecordReleased);
    return index;
  }

  // Each run is a job of its own: the engine starts at the first record written since the
  // last end marker.
  void RunToEnd() {
    QueueEnd();
    Store(block_, shm::ConsumerIndex, jobStart_);
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return RestartAfterSyncUntilEnd(); }));
    DrainCard();
    jobStart_ = writeIndex_;
  }
  int jobStart_ = 1;

  // The fire line of the ticks that stepped axis 0 (or, for diagonals, axis 1).
  std::vector<int> FiresOfMovingTicks() {
    std::vector<int> fires;
    for (const cardsim::ExecutedTick& tick : card_->TickLog()) {
      if ((tick.stepBits & 3) != 0) {
        fires.push_back(tick.stepBits >> cardsim::kLaserFireLine & 1);
      }
    }
    return fires;
  }

  std::vector<int> WidthsSent() {
    std::vector<int> widths;
    for (const cardsim::DecodedCommand& c : card_->CommandLog()) {
      if (c.code == kLaserWidthCode) {
        widths.push_back(c.value | c.extra << 8);
      }
    }
    return widths;
  }

  uint8_t* HandOver(uint32_t message, int bytes) {
    void* address = nullptr;
    KpDma* dma = nullptr;
    EXPECT_EQ(cardkit::DmaContigBufLock(device_, &address, 8, uint32_t(bytes), &dma), kKpStatusOk);
    buffers_.push_back(dma);
    EXPECT_EQ(Send(message, dma), 1u);
    return static_cast<uint8_t*>(address);
  }

  // Raster along axis 0; index 0 at position 1, the position after the row's first step.
  void SetUpRaster(int32_t kind) {
    row_[0] = HandOver(kKpRasterBuffer0, kRowBytes);
    row_[1] = HandOver(kKpRasterBuffer1, kRowBytes);
    table_ = HandOver(kKpPowerTable, kTableEntries * 5);
    Store(block_, shm::RasterAxis, 0);
    Store(block_, shm::RasterOrigin, 1);
    Store(block_, shm::PowerTableLast, 7);
    Store(block_, shm::RasterLastByte, kRowBytes - 1);
    Store(block_, shm::RasterKind, kind);
    Store(block_, shm::RasterPulseTicks, uint16_t{1});
    Store(block_, shm::LaserPowerWord, 1000);
  }
  void SetTableEntry(int index, int32_t pixel, uint8_t mask) {
    std::memcpy(table_ + 5 * index, &pixel, 4);
    table_[5 * index + 4] = mask;
  }

  std::vector<KpDma*> buffers_;
  uint8_t* row_[2] = {nullptr, nullptr};
  uint8_t* table_ = nullptr;
};

// Distance 100, length 30: the laser fires while the travel in the period is at most 30;
// past 100 the period starts again after that tick.
TEST_F(EngineLaserTest, PulseDistanceFiresOverTheFirstPartOfEachPeriod) {
  struct Case {
    const char* name;
    int32_t distance;
    std::array<int32_t, kAxes> steps;
    std::vector<int> fires;
  };
  const Case cases[] = {
      {"axis 0, 10 a step", 100, {15, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"diagonal, 14 a step", 100, {10, 10, 0}, {1, 1, 0, 0, 0, 0, 0, 0, 1, 1}},
      {"axis 1, 25 a step", 100, {0, 7, 0}, {1, 0, 0, 0, 0, 1, 0}},
      {"distance 0 fires every tick", 0, {5, 0, 0}, {1, 1, 1, 1, 1}},
  };
  Store(block_, shm::LaserPowerWord, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card_->ClearLogs();
    QueueCommand(9, {-1, c.distance, 30, 0, 0});
    QueueLaserMove(c.steps, 1);
    RunToEnd();
    EXPECT_EQ(FiresOfMovingTicks(), c.fires);
    for (const cardsim::LaserTick& tick : card_->LaserLog()) {
      if (tick.fired) {
        EXPECT_EQ(tick.width, 2) << "0x8000 x 400 >> 16 / 100";
      }
    }
  }
}

// A record's LaserPower puts its power id in force and counts the pending ids down.
TEST_F(EngineLaserTest, WidthFollowsPowerAndCapAndIsSentOnlyWhenItChanges) {
  QueueCommand(9, {-1, 0, 0, 0, 0});
  Store(block_, shm::LaserPowerOn, 1);
  QueueLaserMove({4, 0, 0}, 1, 100, 0x8000, 400);
  QueueLaserMove({4, 0, 0}, 1, 100);
  QueueLaserMove({4, 0, 0}, 1, 1000);
  QueueSync();
  QueueLaserMove({4, 0, 0}, 1, 1000);
  RunToEnd();
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(Load(block_, shm::LaserPowerWord), 400);
  EXPECT_EQ(Load(block_, shm::LaserPowerOn), 0);
  EXPECT_EQ(WidthsSent(), (std::vector<int>{2, 1, 1}))
      << "2 at cap 100, the same for the second move, 1 (not 0) at cap 1,000, again after sync";
  std::vector<int> fired;
  for (const cardsim::LaserTick& tick : card_->LaserLog()) {
    if (tick.fired) {
      fired.push_back(tick.width);
    }
  }
  EXPECT_EQ(fired, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// Moves without a laser never fire, even after a laser record.
TEST_F(EngineLaserTest, OtherRecordsDoNotFire) {
  QueueCommand(9, {400, 0, 0, 0, 0});
  QueueLaserMove({3, 0, 0}, 1);
  QueueLaserMove({3, 0, 0}, 0);
  QueueDwell(3);
  RunToEnd();
  EXPECT_EQ(FiresOfMovingTicks(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  int fires = 0;
  for (const cardsim::LaserTick& tick : card_->LaserLog()) {
    fires += tick.fired ? 1 : 0;
  }
  EXPECT_EQ(fires, 3);
}

// Row byte 0 = 1011 0010: pixel i is bit i. Indexes 8 and 9 lie outside the table.
TEST_F(EngineLaserTest, ABitmapRowBurnsItsPixelsForTheirPulseTicks) {
  SetUpRaster(1);
  for (int i = 0; i < 8; ++i) {
    SetTableEntry(i, 0, uint8_t(1u << i));
  }
  SetTableEntry(8, 0, 1);  // beyond PowerTableLast: never read
  SetTableEntry(9, 0, 1);
  row_[0][0] = 0xB2;
  row_[1][0] = 0xB2;
  struct Case {
    const char* name;
    int32_t invert;
    uint16_t pulseTicks;
    uint8_t rasterMode;
    int32_t runUp;
    uint8_t buffer;
    std::vector<int> fires;
  };
  const Case cases[] = {
      {"clear bits burn", 0, 1, 3, 0, 0, {1, 0, 1, 1, 0, 0, 1, 0, 0, 0}},
      {"set bits burn", 1, 1, 3, 0, 1, {0, 1, 0, 0, 1, 1, 0, 1, 0, 0}},
      {"two ticks a pixel", 0, 2, 3, 0, 0, {1, 1, 1, 1, 1, 0, 1, 1, 0, 0}},
      {"mode 4 starts at the run-up", 0, 1, 4, 2, 0, {1, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"mode 3 ignores the run-up", 0, 1, 3, 2, 0, {1, 0, 1, 1, 0, 0, 1, 0, 0, 0}},
      {"buffer 2 reads no row", 0, 1, 3, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card_->ClearLogs();
    Store(block_, shm::RasterInvert, c.invert);
    Store(block_, shm::RasterPulseTicks, c.pulseTicks);
    Store(block_, shm::RasterRunUp, c.runUp);
    Store(block_, shm::AxisPosition, 0, 0);
    QueueLaserMove({10, 0, 0}, c.rasterMode, 100, 0xFFFF, -1, c.buffer);
    RunToEnd();
    EXPECT_EQ(FiresOfMovingTicks(), c.fires);
    for (const cardsim::LaserTick& tick : card_->LaserLog()) {
      if (tick.fired) {
        EXPECT_EQ(tick.width, 9) << "0xFFFF x 1000 >> 16 / 100";
      }
    }
  }
}

// Pixel i is byte i; its grey value picks its width. 255 does not fire.
TEST_F(EngineLaserTest, AGreyRowFiresWithTheWidthOfEachPixel) {
  SetUpRaster(2);
  for (int i = 0; i < 8; ++i) {
    SetTableEntry(i, i, 0);
  }
  SetTableEntry(6, kRowBytes, 0);  // past the row's last byte: not read
  const uint8_t grey[8] = {0, 10, 255, 20, 255, 30, 40, 50};
  std::memcpy(row_[0], grey, sizeof(grey));
  for (int v = 0; v < 256; ++v) {
    Store(block_, shm::RasterLevelTable, size_t(v), v == 0 ? 0 : 100 + v);
  }
  QueueLaserMove({10, 0, 0}, 3, 100, 0xFFFF, -1, 0);
  RunToEnd();
  EXPECT_EQ(FiresOfMovingTicks(), (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 1, 0, 0}));
  std::vector<int> widths;
  for (const cardsim::LaserTick& tick : card_->LaserLog()) {
    if (tick.fired) {
      widths.push_back(tick.width);
    }
  }
  EXPECT_EQ(widths, (std::vector<int>{1, 110, 120, 130, 150})) << "grey 0 with power 0 fires at 1";
  EXPECT_EQ(Load(block_, shm::RasterBufferFull, 0), 0) << "the row's buffer is handed back";
}

// Indexes and pixel numbers the block allows but the locked buffers do not hold are never
// read: a table of 10 entries with PowerTableLast 20, a row of 16 bytes with its last byte
// said to be 1,000.
TEST_F(EngineLaserTest, TheRasterNeverReadsPastTheBuffersHandedOver) {
  SetUpRaster(1);
  for (int i = 0; i < kTableEntries; ++i) {
    SetTableEntry(i, 0, 1);
  }
  SetTableEntry(7, 100, 1);
  Store(block_, shm::PowerTableLast, 20);
  Store(block_, shm::RasterLastByte, 1000);
  QueueLaserMove({14, 0, 0}, 3, 100, 0xFFFF, -1, 0);
  RunToEnd();
  EXPECT_EQ(FiresOfMovingTicks(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace drivertest
