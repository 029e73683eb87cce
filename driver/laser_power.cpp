// The laser of a record: its pulse width, and whether it fires in each tick, by the
// distance travelled along a vector cut or by the pixel under the head along a raster row.
//
// The width keeps the laser's energy per second proportional to PowerRatio x power id:
// width x speed stays the same whatever speed the record runs at.
#include <algorithm>
#include <cstring>

#include "driver/card_queue.h"
#include "driver/command_records.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr uint8_t kCardCmdLaserWidth = 234;
constexpr uint16_t kFireLine = 0x20;
constexpr int32_t kBitmapRaster = 1;
constexpr uint8_t kGreyNoBurn = 255;
constexpr uint32_t kPowerEntryBytes = 5;  // int32 pixel number, then its bit mask

bool IsLaserRecord(uint8_t rasterMode) { return rasterMode >= 1; }
bool IsPulseDistance(uint8_t rasterMode) { return rasterMode == 1 || rasterMode == 2; }
bool IsRasterRow(uint8_t rasterMode) { return rasterMode == 3 || rasterMode == 4; }

void ComputeWidth() {
  KpLaserSpeed = KpSpeedCap;
  const int64_t width = (KpPowerProduct >> 16) / std::max<uint32_t>(KpSpeedCap, 1);
  KpLaserWidth = static_cast<uint16_t>(std::clamp<int64_t>(width, 1, 0xFFFF));
}

void TakePowerId(void* record) {
  KpPowerIdUsed = Load(g_KpShared, shm::LaserPowerWord);
  KpPowerProduct = int64_t{Load(record, rec::PowerRatio)} * KpPowerIdUsed;
}

bool Includes(uint16_t bits, uint32_t mask) { return mask != 0 && (bits & mask) == mask; }

// Travel of the tick's steps along the cut. A diagonal mask of 0 (no laser axes set up)
// would be "included" in every tick, so it counts only when set.
int32_t TickTravel() {
  if (Includes(KpStepBits, static_cast<uint32_t>(Load(g_KpShared, shm::StepMaskAB)))) {
    return Load(g_KpShared, shm::StepScaleAB);
  }
  if (Includes(KpStepBits, static_cast<uint32_t>(Load(g_KpShared, shm::AxisStepMask, 0)))) {
    return Load(g_KpShared, shm::StepScaleA);
  }
  if (Includes(KpStepBits, static_cast<uint32_t>(Load(g_KpShared, shm::AxisStepMask, 1)))) {
    return Load(g_KpShared, shm::StepScaleB);
  }
  return 0;
}

void PulseDistanceFire() {
  if (KpPulseDistance == 0) {
    KpLaserFire = 1;
    return;
  }
  KpPulseTravel += TickTravel();
  KpLaserFire = KpPulseTravel <= KpPulseLength ? 1 : 0;
  if (KpPulseTravel > KpPulseDistance) {
    KpPulseTravel = 0;
  }
}

// The power table entry of a raster index, when the locked table holds it.
bool PowerEntry(int32_t index, int32_t& pixel, uint8_t& mask) {
  const uint64_t offset = uint64_t(uint32_t(index)) * kPowerEntryBytes;
  if (g_KpPowerTable == nullptr || offset + kPowerEntryBytes > g_KpPowerTableBytes) {
    return false;
  }
  std::memcpy(&pixel, g_KpPowerTable + offset, sizeof(pixel));
  mask = g_KpPowerTable[offset + sizeof(pixel)];
  return true;
}

// The pixel byte of the record's row; a buffer other than 0 or 1, or one not handed over,
// has no row to read.
bool PixelByte(void* record, int32_t pixel, uint8_t& value) {
  const uint8_t buffer = Load(record, rec::RasterBuffer);
  if (buffer > 1 || g_KpRasterRow[buffer] == nullptr) {
    return false;
  }
  if (pixel < 0 || pixel > Load(g_KpShared, shm::RasterLastByte) ||
      uint32_t(pixel) >= g_KpRasterRowBytes[buffer]) {
    return false;
  }
  value = g_KpRasterRow[buffer][pixel];
  return true;
}

void ReadRasterPixel(void* record) {
  const int32_t axis = Load(g_KpShared, shm::RasterAxis);
  if (axis < 0 || axis >= kMaxAxes) {
    KpRasterTicks = 0;
    return;
  }
  const int64_t index = int64_t{Load(g_KpShared, shm::AxisPosition, axis)} -
                        Load(g_KpShared, shm::RasterOrigin) + KpRasterOrigin;
  if (index < 0 || index > Load(g_KpShared, shm::PowerTableLast)) {
    KpRasterTicks = 0;
    return;
  }
  int32_t pixel = 0;
  uint8_t mask = 0;
  uint8_t value = 0;
  if (!PowerEntry(static_cast<int32_t>(index), pixel, mask) || !PixelByte(record, pixel, value)) {
    return;
  }
  if (Load(g_KpShared, shm::RasterKind) == kBitmapRaster) {
    const bool set = (mask & value) != 0;
    const bool burns = Load(g_KpShared, shm::RasterInvert) == 0 ? !set : set;
    if (burns) {
      KpRasterTicks = static_cast<int16_t>(Load(g_KpShared, shm::RasterPulseTicks));
    }
  } else {
    const int32_t power = Load(g_KpShared, shm::RasterLevelTable, value);
    KpLaserWidth = static_cast<uint16_t>(std::clamp<int32_t>(power, 1, 0xFFFF));
    if (value != kGreyNoBurn) {
      KpRasterTicks = 1;
    }
  }
}

void RasterFire(void* record) {
  ReadRasterPixel(record);
  KpLaserFire = KpRasterTicks != 0 ? 1 : 0;
  if (KpRasterTicks != 0) {
    --KpRasterTicks;
  }
}

}  // namespace

void KpStartRecordLaser(void* record) {
  const int32_t laserId = Load(record, rec::LaserPower);
  if (laserId != -1) {
    Store(g_KpShared, shm::LaserPowerWord, laserId);
    Store(g_KpShared, shm::LaserPowerOn, Load(g_KpShared, shm::LaserPowerOn) - 1);
  }
  if (IsLaserRecord(Load(record, rec::RasterMode))) {
    TakePowerId(record);
    ComputeWidth();
  } else {
    KpLaserFire = 0;
    KpPulseTravel = KpPulseDistance;
  }
}

void KpDwellLaser() { KpPulseTravel = 0; }

void KpLaserPower(void* record) {
  const uint8_t rasterMode = Load(record, rec::RasterMode);
  if (!IsLaserRecord(rasterMode)) {
    return;
  }
  KpStepBits &= 0x1F;
  if (Load(g_KpShared, shm::LaserPowerWord) != KpPowerIdUsed) {
    TakePowerId(record);
    ComputeWidth();
  } else if (KpSpeedCap != KpLaserSpeed) {
    ComputeWidth();
  }
  if (IsPulseDistance(rasterMode)) {
    PulseDistanceFire();
  } else if (IsRasterRow(rasterMode)) {
    RasterFire(record);
  }
}

void KpEmitLaserWidth() {
  if (KpLaserWidth == 0 || KpLaserFire == 0) {
    return;
  }
  KpStepBits |= kFireLine;
  if (KpLaserWidth != KpLaserWidthSent) {
    KpQueueCardCommand(kCardCmdLaserWidth, 2, KpLaserWidth & 0xFFu,
                       static_cast<uint8_t>(KpLaserWidth >> 8));
    KpLaserWidthSent = KpLaserWidth;
  }
}
